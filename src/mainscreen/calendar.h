#pragma once

#include <QString>
#include <array>

class FileSet;

// Month arithmetic of the main screen's calendar.
bool isLeapYear(int year);
int daysInMonth(int year, int month);

// The calendar shows years from 1899 (the first year its weekday count knows)
// to 9999 (the last year a date text can carry); the year buttons stop there.
constexpr int kFirstCalendarYear = 1899;
constexpr int kLastCalendarYear = 9999;

// The day buttons of the calendar: five rows of seven and two more.
constexpr int kDayButtons = 37;
// The button in the middle of the calendar (third row, fifth column), where
// Enter in the member box puts the focus: the day wanted is a few arrow keys away.
constexpr int kMiddleDayButton = 18;
// The calendar's title is centred in a line this wide.
constexpr int kCalendarLineWidth = 37;

struct CalendarMonth
{
    int year = 0;
    int month = 0;
    int firstWeekday = 0; // 0 = Sunday
    int days = 0;
    QString titleLine;                       // the title, centred by leading blanks
    std::array<int, kDayButtons> captions{}; // day number of each button, 0 = empty
};

CalendarMonth buildCalendarMonth(int year, int month);

// Moves the shown month or year, keeping inside the calendar's years.
void stepMonth(int& year, int& month, int delta);
void stepYear(int& year, int delta);

// The checks a click on a calendar day runs before the tee sheet opens.
struct DayChoice
{
    enum class Outcome {
        Open,            // open the tee sheet of `chosen`
        NeedMember,      // "Enter Your Membership Number"
        MemberNotFound,  // "Membership Number Not Found"
        Ignored,         // not a day
        NoRecords,       // "No Records Available"
        OutsideLeadTime, // "Exceeds Allowed Lead Times"
        FileFailure,     // the member file could not be read
    };
    Outcome outcome = Outcome::Ignored;
    qint32 chosen = 0;
    QString message; // empty when nothing is shown
    bool beep = false;
};

// `member` is the number typed into the member box (0 when none). Lead times
// are the first course's and apply to both courses.
DayChoice chooseDay(FileSet& files, qint32 member, int year, int month, int day);
