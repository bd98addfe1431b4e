/*
 * Builds the monthly rounds report from the per-course counters in the settings record, and clears
 * those counters. coursesOf picks course 1, course 2 or both, and monthlyRounds adds their
 * per-class counts month by month. buildStatistics writes a heading, one row per month with each
 * class's count and a row total, a players totals line, then year sums of carts, cancellations and
 * nine-hole figures. Every running sum is checked against its integer type. On overflow it returns
 * at once with an Overflow error, the report keeping the lines written so far. clearStatistics
 * resets the reservation counts, then zeroes the monthly counters through updateSettings.
 */
#include "reports/statistics.h"

#include "data/fileset.h"

#include <limits>

namespace {

// The class columns' headings, right-aligned in their columns.
const std::array<const char*, kMemberClasses> kClassHeadings = {"MEN", "LAD", "JUN", "SEN", "  A", "  B"};

std::size_t at(int index)
{
    return static_cast<std::size_t>(index);
}

// Adds to a total kept in the integer type T; false, with the total as it
// was, once the sum leaves T's range.
template <class T> bool addWithin(T& total, qint64 amount)
{
    // Adding in 64 bits lets a sum past T's range be seen before storing. With qint16, 32000 +
    // 1000 = 33000 exceeds 32767, so this returns false and total stays 32000.
    const qint64 sum = qint64(total) + amount;
    if (sum < std::numeric_limits<T>::min() || sum > std::numeric_limits<T>::max())
        return false;
    total = static_cast<T>(sum);
    return true;
}

FileError overflow()
{
    return FileError::other(FileError::Overflow, QString());
}

// The counters a selection reads: one course's or both.
std::vector<const CourseStatistics*> coursesOf(const SettingsRecord& settings, StatisticsSelection selection)
{
    // TotalRounds falls through to read both courses, 1 then 2.
    switch (selection) {
    case StatisticsSelection::Course1:
        return {&settings.statistics(1)};
    case StatisticsSelection::Course2:
        return {&settings.statistics(2)};
    case StatisticsSelection::TotalRounds:
        break;
    }
    return {&settings.statistics(1), &settings.statistics(2)};
}

// A month's players of the six classes added up course by course, each
// course's sum and their total kept in 16 bits.
std::optional<qint16> rowTotal(const std::vector<const CourseStatistics*>& courses, int month)
{
    // Each course's six classes must fit 16 bits, and so must the courses' total. Course sums of
    // 20000 and 15000 each pass, but 35000 fails the second check, giving nullopt.
    qint16 total = 0;
    for (const CourseStatistics* course : courses) {
        qint16 courseSum = 0;
        for (const MonthCounts& counts : course->classRounds) {
            if (!addWithin(courseSum, counts[at(month)]))
                return std::nullopt;
        }
        if (!addWithin(total, courseSum))
            return std::nullopt;
    }
    return total;
}

// The twelve months of one counter, summed in the integer type T.
template <class T>
std::optional<T> yearSum(const std::vector<const CourseStatistics*>& courses,
                         MonthCounts CourseStatistics::*counter)
{
    T total = 0;
    for (int month = 0; month < kMonths; ++month) {
        // Within a month the courses' values are added in 64 bits; only the running year total is
        // held to T's range.
        qint64 value = 0;
        for (const CourseStatistics* course : courses)
            value += (course->*counter)[at(month)];
        if (!addWithin(total, value))
            return std::nullopt;
    }
    return total;
}

} // namespace

MonthlyRounds monthlyRounds(const SettingsRecord& settings, StatisticsSelection selection)
{
    MonthlyRounds rounds;
    rounds.selection = selection;
    // These sums are not range-checked here; buildStatistics checks them as it totals the columns.
    for (const CourseStatistics* course : coursesOf(settings, selection)) {
        for (int memberClass = 0; memberClass < kMemberClasses; ++memberClass) {
            for (int month = 0; month < kMonths; ++month)
                rounds.players[at(memberClass)][at(month)] += course->classRounds[at(memberClass)][at(month)];
        }
    }
    return rounds;
}

BuiltReport buildStatistics(const SettingsRecord& settings, StatisticsSelection selection)
{
    BuiltReport built{Report(kStatisticsCaption), {}};
    Report& report = built.report;
    const std::vector<const CourseStatistics*> courses = coursesOf(settings, selection);
    const MonthlyRounds rounds = monthlyRounds(settings, selection);

    // Each three-letter heading gets four spaces, giving seven places per class column, the width
    // of the two spaces and five-wide count on every month row.
    QString heading = QStringLiteral("  MONTH");
    for (const char* title : kClassHeadings)
        heading += QStringLiteral("    ") + QLatin1String(title);
    report.addLine(heading);
    report.addEmptyLine();

    // Column and grand totals are held in 32 bits, while each month's row total must fit 16.
    std::array<qint32, kMemberClasses> columnTotals{};
    qint32 grandTotal = 0;
    for (int month = 0; month < kMonths; ++month) {
        // A month with no abbreviation is still written, with an empty name.
        QString line = QStringLiteral("    ") + monthAbbreviation(month).value_or(QString());
        for (int memberClass = 0; memberClass < kMemberClasses; ++memberClass) {
            const qint64 value = rounds.players[at(memberClass)][at(month)];
            // The check comes before the count is added to the line, so a failing month adds no
            // line at all.
            if (!addWithin(columnTotals[at(memberClass)], value)) {
                built.error = overflow();
                return built;
            }
            line += QStringLiteral("  ") + formatCount(value, 5);
        }
        const std::optional<qint16> total = rowTotal(courses, month);
        if (!total || !addWithin(grandTotal, *total)) {
            built.error = overflow();
            return built;
        }
        report.addLine(line + QStringLiteral("  ") + formatCount(*total, 5));
    }
    report.addEmptyLine();

    // Totals are six wide with a single space between them, keeping the seven-place columns of the
    // rows above.
    QString totals = QStringLiteral(" PLAYERS") + formatCount(columnTotals[0], 6);
    for (int memberClass = 1; memberClass < kMemberClasses; ++memberClass)
        totals += u' ' + formatCount(columnTotals[at(memberClass)], 6);
    report.addLine(totals + u' ' + formatCount(grandTotal, 6));
    report.addEmptyLine();

    // Carts and cancellations must fit 16 bits over the year; the nine-hole figures below are
    // allowed 32.
    const std::optional<qint16> carts = yearSum<qint16>(courses, &CourseStatistics::cartsBooked);
    const std::optional<qint16> cancelled = yearSum<qint16>(courses, &CourseStatistics::cancelledRounds);
    if (!carts || !cancelled) {
        built.error = overflow();
        return built;
    }
    report.addLine(QStringLiteral(" TOTAL CARTS BOOKED  ") + formatCount(*carts, 5));
    report.addLine(QStringLiteral(" TOTAL CANCELLATIONS ") + formatCount(*cancelled, 5));
    report.addLine(QStringLiteral(" "));

    const std::optional<qint32> nineHoleRounds = yearSum<qint32>(courses, &CourseStatistics::nineHoleRounds);
    const std::optional<qint32> nineHoleCarts = yearSum<qint32>(courses, &CourseStatistics::nineHoleCarts);
    if (!nineHoleRounds || !nineHoleCarts) {
        built.error = overflow();
        return built;
    }
    report.addLine(QStringLiteral(" INCLUDES: ") + QString::number(*nineHoleRounds) +
                   QStringLiteral(" 9-HOLE ROUNDS ") + QString::number(*nineHoleCarts) +
                   QStringLiteral(" 9-HOLE CARTS "));
    return built;
}

void clearMonthlyCounters(SettingsRecord& settings)
{
    for (int course : {1, 2}) {
        // Each course's four counters and its six class counters are cleared alike, only their
        // first kClearedElements months.
        CourseStatistics& statistics = settings.statistics(course);
        std::vector<MonthCounts*> arrays = {&statistics.cartsBooked, &statistics.cancelledRounds,
                                            &statistics.nineHoleRounds, &statistics.nineHoleCarts};
        for (MonthCounts& counts : statistics.classRounds)
            arrays.push_back(&counts);
        for (MonthCounts* counts : arrays)
            std::fill_n(counts->begin(), kClearedElements, 0);
    }
}

FileError clearStatistics(FileSet& files)
{
    // Reservation counts are reset first. If that fails, the settings are left untouched. If
    // updateSettings fails afterwards, the reservation counts are already cleared.
    if (const FileError error = files.resetReservationCounts())
        return error;
    return files.updateSettings(clearMonthlyCounters);
}
