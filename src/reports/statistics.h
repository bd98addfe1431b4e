#pragma once

#include "data/conventions.h"
#include "data/fileerror.h"
#include "data/records.h"
#include "reports/reportoutput.h"

#include <array>

class FileSet;

// The monthly summary of the counters the bookings keep in the settings, and
// the reset of those counters with every member's count of reservations.

// Whose counters a summary shows: one course's, or both courses' added.
enum class StatisticsSelection { Course1 = 1, Course2 = 2, TotalRounds = 3 };

inline constexpr int kMonths = 12;
inline const QString kStatisticsCaption = QStringLiteral("Tee-Time Summary ");

// Players booked per member class and month (0 = January) for a selection,
// as a chart of the season draws them.
struct MonthlyRounds
{
    StatisticsSelection selection = StatisticsSelection::Course1;
    std::array<std::array<qint64, kMonths>, kMemberClasses> players{};
};
MonthlyRounds monthlyRounds(const SettingsRecord& settings, StatisticsSelection selection);

// The summary's lines, the same for the listing window and the printer. The
// row totals and the carts and cancellation sums are kept in 16 bits and the
// column totals in 32: a sum beyond its range ends the summary there with an
// overflow error, and the lines before it stay.
BuiltReport buildStatistics(const SettingsRecord& settings, StatisticsSelection selection);

// Months 0 to 11 and the element after them, cleared in all twenty counter
// arrays; the elements beyond are left as they are.
inline constexpr int kClearedElements = 13;
void clearMonthlyCounters(SettingsRecord& settings);

// Every member's reservations made back to 0 (under the member file's lock),
// then the monthly counters cleared in the settings as the file holds them now
// (under the settings file's lock), so what another program wrote meanwhile to
// the other fields stays. Stops at the first failure: running it again
// finishes the reset.
[[nodiscard]] FileError clearStatistics(FileSet& files);
