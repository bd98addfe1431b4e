/*
 * Month arithmetic and day-click checks for the main screen's calendar. buildCalendarMonth finds
 * the month's first weekday by counting from 1 January 1899, places the day numbers into the 37
 * button slots, and centres the title. stepMonth and stepYear keep the shown month between 1899
 * and 9999. chooseDay checks the member number against a freshly reread member file and the chosen
 * day against the first course's lead times.
 */
#include "mainscreen/calendar.h"

#include "data/conventions.h"
#include "data/fileset.h"

#include <algorithm>
#include <cmath>

namespace {

// February is listed with 28 days; daysInMonth adds the leap day.
constexpr std::array<int, 12> kMonthDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

} // namespace

bool isLeapYear(int year)
{
    // Gregorian rule: 1900 is not a leap year, but 2000 is.
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    // A month outside 1 to 12 has 0 days, so the calendar shows no days for it.
    if (month < 1 || month > 12)
        return 0;
    if (month == 2 && isLeapYear(year))
        return 29;
    return kMonthDays[static_cast<size_t>(month - 1)];
}

CalendarMonth buildCalendarMonth(int year, int month)
{
    CalendarMonth shown;
    shown.year = year;
    shown.month = month;
    // Days from 1 January 1899, a Sunday.
    long long total = 0;
    // Only the remainder modulo 7 matters, so each year adds its shift of 1 (365 days) or 2 (366
    // days). For 1900 the total is 1, and 1 January 1900 was a Monday.
    for (int y = kFirstCalendarYear; y < year; ++y)
        total += isLeapYear(y) ? 2 : 1;
    for (int earlier = 1; earlier < month; ++earlier)
        total += daysInMonth(year, earlier);
    shown.days = daysInMonth(year, month);
    shown.firstWeekday = static_cast<int>(total % 7);

    const QString title = monthName(month).toUpper() + u' ' + u' ' + QString::number(year);
    // Centred in the line; a half goes to the even neighbour.
    const int blanks = static_cast<int>(std::nearbyint((kCalendarLineWidth - title.size()) / 2.0));
    shown.titleLine = QString(std::max(blanks, 0), u' ') + title;

    for (int d = 1; d <= shown.days; ++d)
        shown.captions[static_cast<size_t>(shown.firstWeekday + d - 1)] = d;
    return shown;
}

void stepMonth(int& year, int& month, int delta)
{
    month += delta;
    // The loops take a delta of any size. Month 11 plus 3 becomes 14, then 2 of the next year.
    while (month > 12) {
        month -= 12;
        ++year;
    }
    while (month < 1) {
        month += 12;
        --year;
    }
    // Stepping past either end stops at December 9999 or January 1899.
    if (year > kLastCalendarYear) {
        year = kLastCalendarYear;
        month = 12;
    } else if (year < kFirstCalendarYear) {
        year = kFirstCalendarYear;
        month = 1;
    }
}

void stepYear(int& year, int delta)
{
    // Only the year is clamped; the month stays as it was.
    year = std::clamp(year + delta, kFirstCalendarYear, kLastCalendarYear);
}

DayChoice chooseDay(FileSet& files, qint32 member, int year, int month, int day)
{
    const SettingsRecord& settings = files.settings();
    DayChoice choice;
    if (settings.entryMode.isMember()) {
        if (member == 0) {
            choice.outcome = DayChoice::Outcome::NeedMember;
            choice.message = QStringLiteral("Enter Your Membership Number");
            return choice;
        }
        // A member added at the desk a moment ago can book here at once.
        FileError error = files.refreshMembers();
        // A number outside 1 to 32767 is not looked up, and an empty search result is used
        // instead.
        const FileSet::MemberSearch found = member > 0 && member <= 32767
                                                ? files.findMemberByCode(static_cast<qint16>(member))
                                                : FileSet::MemberSearch{};
        // A failed reread is reported ahead of any search error.
        if (!error)
            error = found.error;
        if (error) {
            choice.outcome = DayChoice::Outcome::FileFailure;
            choice.message = error.message();
            return choice;
        }
        if (!found) {
            choice.outcome = DayChoice::Outcome::MemberNotFound;
            choice.message = QStringLiteral("Membership Number Not Found");
            return choice;
        }
    }
    // An empty button (day 0) gives Ignored, but only after the member checks have passed.
    if (day <= 0)
        return choice;
    choice.chosen = makeDayNumber(year, month, day);
    // Days ahead on the calendar: a lead of N days reaches N days ahead
    // across month and year ends too.
    const std::optional<int> ahead = calendarDaysBetween(currentDay().dayNumber, choice.chosen);
    // When no day count comes back, the choice stays Ignored, though `chosen` is already set.
    if (!ahead)
        return choice;
    // The beep is set before the date checks and cleared only when the day opens.
    choice.beep = true;
    // Yesterday (-1) still goes through the lead-time check; two or more days back has no records.
    if (*ahead <= -2) {
        choice.outcome = DayChoice::Outcome::NoRecords;
        choice.message = QStringLiteral("No Records Available");
        return choice;
    }
    const CourseSettings& course = settings.course(1);
    // With a minimum of 0 and a maximum of 7, today up to today + 7 open, and today + 8 is
    // refused.
    if (*ahead < course.minLeadDays || *ahead > course.maxLeadDays) {
        choice.outcome = DayChoice::Outcome::OutsideLeadTime;
        choice.message = QStringLiteral("Exceeds Allowed Lead Times");
        return choice;
    }
    choice.beep = false;
    choice.outcome = DayChoice::Outcome::Open;
    return choice;
}
