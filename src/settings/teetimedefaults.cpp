/*
 * Converts one course's stored booking rules into the texts and check states the tee-time defaults
 * screen shows, and writes edited rules back. saveCourseDefaults parses every box of a
 * CourseDefaultsForm and stops at the first one it refuses. Only when all boxes pass does it apply
 * the values together through FileSet::updateSettings. Unset start times and intervals of 0 or
 * less are replaced by defaults both when reading and when writing.
 */
#include "settings/teetimedefaults.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "data/records.h"
#include "settings/entries.h"
#include "teesheet/sheet.h"

namespace {

// A stored 0 gives an empty box, so counts such as twosomes or carts that were never set read as
// blank rather than 0.
QString numberShown(qint16 value)
{
    return value != 0 ? QString::number(value) : QString();
}

// Zero or negative minutes mean no time is set, and they give an empty box instead of a clock
// time.
QString timeShown(qint16 minutes)
{
    return minutes > 0 ? minutesToTimeText(minutes) : QString();
}

} // namespace

CourseDefaultsForm courseDefaultsOf(const SettingsRecord& settings, int course)
{
    const CourseSettings& rules = settings.course(course);
    CourseDefaultsForm form;
    // A lead of 0 days is a rule (booking on the day itself), not an empty box.
    form.minLeadDays = QString::number(rules.minLeadDays);
    form.maxLeadDays = QString::number(rules.maxLeadDays);
    form.startTime = timeShown(rules.startTime);
    form.endTime = timeShown(rules.endTime);
    form.guestNumber = numberShown(settings.guestNumber);
    form.twosomesAm = numberShown(rules.twosomesAm);
    form.twosomesPm = numberShown(rules.twosomesPm);
    form.cartsAvailable = numberShown(rules.cartsAvailable);
    // "> 0" is false for a NaN read from a damaged file too.
    const float interval = rules.teeInterval > 0 ? rules.teeInterval : kDefaultTeeInterval;
    form.teeInterval = QString::number(double(interval));
    form.alternateGuests = rules.alternateGuests.isYes();
    form.namesInFoursome = rules.namesInFoursome.isYes();
    form.allowSingleWithThree = rules.allowSingleWithThree.isYes();
    form.showRandomSorted = rules.showRandomSorted.isYes();
    form.allowTwosomes = rules.allowTwosomes.isYes();
    form.allowCarts = rules.allowCarts.isYes();
    for (size_t day = 0; day < form.randomDays.size(); ++day)
        form.randomDays[day] = rules.sortDays[day].isRandom();
    return form;
}

QString firstTeeTimeText(const CourseSettings& course)
{
    const std::optional<qint16> first = firstTeeTime(course);
    // Nothing is shown when firstTeeTime finds no first time for the course.
    if (!first)
        return QString();
    QString text = QStringLiteral("First tee time %1").arg(minutesToTimeText(*first));
    // The note about rows from 00:00 is added only when a start is stored and the first row
    // differs from it; an unset start of 0 or less never gets it.
    if (course.startTime > 0 && *first != course.startTime) {
        text += QStringLiteral(" (rows are every %1 minutes from 00:00)")
                    .arg(QString::number(double(course.teeInterval)));
    }
    return text;
}

QString timeEntryRefusal()
{
    return QStringLiteral("Enter a Time From 00:00 to 24:00 on the 24 Hour Clock, eg. 1530 for 3:30pm");
}

QString numberEntryRefusal()
{
    return QStringLiteral("Enter a Number From 0 to %1").arg(kLargestEntry);
}

QString intervalEntryRefusal()
{
    // Zero is offered because saveCourseDefaults turns an interval of 0 or less into
    // kDefaultTeeInterval (7.5).
    return QStringLiteral("Enter the Minutes Between Tee-Offs From %1 to %2, or 0 for 7.5")
        .arg(kShortestTeeInterval)
        .arg(kLongestTeeInterval);
}

CourseDefaultsSave saveCourseDefaults(FileSet& files, int course, const CourseDefaultsForm& form)
{
    // Every box is read before anything is written: one refused box and the
    // record stays as it was.
    const std::optional<qint16> typedStart = timeEntryMinutes(form.startTime);
    if (!typedStart)
        return CourseDefaultsSave::refused(timeEntryRefusal(), CourseDefaultsBox::StartTime);
    const std::optional<qint16> typedEnd = timeEntryMinutes(form.endTime);
    if (!typedEnd)
        return CourseDefaultsSave::refused(timeEntryRefusal(), CourseDefaultsBox::EndTime);
    struct NumberBox
    {
        const QString& text;
        CourseDefaultsBox box;
        qint16 value = 0;
    };
    // The assignments below use this order by index: numbers[0] is the minimum lead and numbers[5]
    // the carts, so reordering the array means reordering those assignments.
    std::array<NumberBox, 6> numbers = {{
        {form.minLeadDays, CourseDefaultsBox::MinLeadDays},
        {form.maxLeadDays, CourseDefaultsBox::MaxLeadDays},
        {form.guestNumber, CourseDefaultsBox::GuestNumber},
        {form.twosomesAm, CourseDefaultsBox::TwosomesAm},
        {form.twosomesPm, CourseDefaultsBox::TwosomesPm},
        {form.cartsAvailable, CourseDefaultsBox::CartsAvailable},
    }};
    // Boxes are checked in array order, so when two entries are bad the refusal names the earlier
    // one.
    for (NumberBox& number : numbers) {
        const std::optional<qint16> value = wholeNumberEntry(number.text);
        if (!value)
            return CourseDefaultsSave::refused(numberEntryRefusal(), number.box);
        number.value = *value;
    }
    const std::optional<double> typedInterval = decimalEntry(form.teeInterval);
    // Intervals of 0 or less pass here and become the default later; positive ones must lie from 1
    // to 1440 minutes. So 0.5 or 2000 is refused, while 0 is saved as 7.5.
    if (!typedInterval || (*typedInterval > 0 &&
                           (*typedInterval < kShortestTeeInterval || *typedInterval > kLongestTeeInterval)))
        return CourseDefaultsSave::refused(intervalEntryRefusal(), CourseDefaultsBox::TeeInterval);

    qint16 start = *typedStart;
    qint16 end = *typedEnd;
    // An unset start replaces both times: the typed end is dropped and the course gets 360 to 1079
    // minutes, that is 06:00 to 17:59.
    if (start < 1) {
        start = kDefaultStartTime;
        end = kDefaultStartTime + kDefaultDayLength;
    }
    const float interval = *typedInterval > 0 ? static_cast<float>(*typedInterval) : kDefaultTeeInterval;

    CourseDefaultsSave result;
    // The lambda edits the record updateSettings passes in and touches only this course's rules
    // and the shared guest number. Any error it reports is the whole answer.
    result.error = files.updateSettings([&](SettingsRecord& s) {
        CourseSettings& rules = s.course(course);
        rules.startTime = start;
        rules.endTime = end;
        rules.minLeadDays = numbers[0].value;
        rules.maxLeadDays = numbers[1].value;
        s.guestNumber = numbers[2].value;
        rules.twosomesAm = numbers[3].value;
        rules.twosomesPm = numbers[4].value;
        rules.cartsAvailable = numbers[5].value;
        rules.teeInterval = interval;
        rules.alternateGuests.set(form.alternateGuests);
        rules.namesInFoursome.set(form.namesInFoursome);
        rules.allowSingleWithThree.set(form.allowSingleWithThree);
        rules.showRandomSorted.set(form.showRandomSorted);
        rules.allowTwosomes.set(form.allowTwosomes);
        rules.allowCarts.set(form.allowCarts);
        for (size_t day = 0; day < form.randomDays.size(); ++day)
            rules.sortDays[day].set(form.randomDays[day]);
    });
    return result;
}
