/*
 * Provides the demo admin command, which generates a sample club into a new or empty folder.
 * checkOwnValues range-checks the years, members and seed options through number, which leaves
 * m_options untouched for any option not given. run refuses an occupied path and creates the
 * folder. It then works out the seasons' opening date from today, calls writeClubData with the
 * options and prints a summary of members, bookings per course and event dates.
 */
#include "admin/admincommands.h"
#include "data/clock.h"
#include "data/showntext.h"
#include "democlub/democlub.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace {

// The last season ends this many days after today, so the calendar shows
// bookings around today and for the weeks ahead.
constexpr int kDaysAhead = 30;

class DemoCommand : public AdminCommand
{
public:
    DemoCommand()
        : AdminCommand(
              QStringLiteral("demo"),
              QStringLiteral("write a realistic demo club into the new or empty folder DIR to try the "
                             "program on: years of bookings up to the weeks ahead, members, "
                             "tournaments and leagues"))
    {
        takePositional(QStringLiteral("DIR"),
                       QStringLiteral("the new or empty folder the club is written into"));
        takeOption(QStringLiteral("years"), QStringLiteral("N"), QStringLiteral("seasons of bookings (10)"));
        takeOption(QStringLiteral("members"), QStringLiteral("N"),
                   QStringLiteral("members besides the guest (1500)"));
        takeOption(QStringLiteral("seed"), QStringLiteral("S"),
                   QStringLiteral("where the random choices start; the same seed writes the same club"));
    }

protected:
    // Returns the first nonzero status from number, so a bad --years stops before --members or
    // --seed is looked at; 0 means every given value is in range.
    int checkOwnValues(QTextStream& err) override
    {
        // Members get drawn four-digit codes: there are 9000 of them.
        if (const int failed = number(QStringLiteral("years"), 1, 50, m_options.years, err))
            return failed;
        if (const int failed = number(QStringLiteral("members"), 1, 9000, m_options.members, err))
            return failed;
        // The seed goes through a 64-bit temporary because the range ends at 4294967295, the
        // largest quint32; only a value already checked to lie in [0, 4294967295] is narrowed
        // back, and an unset seed keeps the value copied in here.
        qint64 seed = m_options.seed;
        if (const int failed =
                number(QStringLiteral("seed"), 0, std::numeric_limits<quint32>::max(), seed, err))
            return failed;
        m_options.seed = static_cast<quint32>(seed);
        return 0;
    }

    int run(QTextStream& out, QTextStream& err) override
    {
        // A club is only ever written into a new folder: never over a club's own files.
        const QString dir = positionals().constFirst();
        const QFileInfo info(dir);
        // A path naming a file, or a folder holding any entry (hidden and system ones included),
        // is refused; a missing path or an empty folder goes on to mkpath.
        if (info.exists() && (!info.isDir() || !QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden |
                                                                  QDir::System | QDir::NoDotAndDotDot))) {
            err << "brindlee-admin: " << escapedText(dir)
                << " is not an empty folder; the demo club is written into a new or empty folder only\n";
            return 1;
        }
        // mkpath also creates missing parent folders and succeeds when the folder already exists,
        // so an empty existing folder passes.
        if (!QDir().mkpath(dir)) {
            err << "brindlee-admin: cannot create the folder " << escapedText(dir) << "\n";
            return 1;
        }
        // The seasons open on the same day of every year; the last one is
        // under way today.
        const QDate opening = Clock::currentDate().addDays(kDaysAhead - (m_options.playingDays - 1));
        m_options.openingMonth = opening.month();
        // Clamping to 28 keeps the opening valid in every month and year; an opening that would
        // fall on the 31st becomes the 28th, so the last season then ends a few days earlier than
        // today plus kDaysAhead.
        m_options.openingDay = std::min(opening.day(), 28); // a day every year has
        // With years 10 and an opening in year Y, the seasons run from Y − 9 through Y.
        m_options.firstYear = opening.year() - m_options.years + 1;

        ClubDataSummary summary;
        if (const QString error = writeClubData(dir, m_options, summary); !error.isEmpty()) {
            err << "brindlee-admin: the demo club could not be written: " << escapedText(error) << "\n";
            return 1;
        }
        // Rebuilds the span for the summary: the first season's opening, and the last season's
        // opening (years − 1 years later) plus playingDays − 1 days.
        const QDate first(m_options.firstYear, m_options.openingMonth, m_options.openingDay);
        const QDate last = first.addYears(m_options.years - 1).addDays(m_options.playingDays - 1);
        out << "A demo club is in " << escapedText(QDir(dir).absolutePath()) << ":\n"
            << "  " << summary.members << " members (the guest entry included)\n"
            << "  " << summary.bookings[0] << " bookings on course 1 and " << summary.bookings[1]
            << " on course 2, from " << first.toString(u"MMM d, yyyy") << " to "
            << last.toString(u"MMM d, yyyy") << "\n"
            << "  " << summary.eventDays[0] + summary.eventDays[1] << " dates with tournaments and leagues\n"
            << "Start Brindlee in that folder to try it.\n";
        return 0;
    }

private:
    // A whole number in [low, high] given with --option, or the default.
    template <class Number>
    int number(const QString& option, qint64 low, qint64 high, Number& result, QTextStream& err) const
    {
        // An option not given leaves result unchanged, so the value already held in m_options
        // stands.
        if (!isSet(option))
            return 0;
        bool ok = false;
        const qint64 given = value(option).toLongLong(&ok);
        // Text that is not a whole number, such as '3.5' or 'ten', fails toLongLong; a number
        // outside [low, high] fails the range check; both report wrong use quoting the escaped raw
        // text.
        if (!ok || given < low || given > high)
            return wrongUse(err, QStringLiteral("--%1 takes a whole number from %2 to %3, not '%4'")
                                     .arg(option)
                                     .arg(low)
                                     .arg(high)
                                     .arg(escapedText(value(option))));
        result = static_cast<Number>(given);
        return 0;
    }

    ClubDataOptions m_options;
};

} // namespace

std::unique_ptr<AdminCommand> makeDemoCommand()
{
    return std::make_unique<DemoCommand>();
}
