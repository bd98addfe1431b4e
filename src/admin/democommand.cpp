#include "admin/admincommands.h"
#include "data/clock.h"
#include "democlub/democlub.h"

#include <QDir>
#include <QFileInfo>
#include <limits>

namespace {

const char* const kUsage = "Usage: brindlee-admin demo DIR [--years N] [--members N] [--seed S]\n";

// The last season ends this many days after today, so the calendar shows
// bookings around today and for the weeks ahead.
constexpr int kDaysAhead = 30;

// A whole number in [low, high] given for `option`; none, with the reason
// written to `err`, otherwise.
std::optional<qint64> numberOption(const QString& option, const QString& text, qint64 low, qint64 high,
                                   QTextStream& err)
{
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok || value < low || value > high) {
        err << "brindlee-admin: " << option << " takes a whole number from " << low << " to " << high
            << ", not '" << escapedText(text) << "'\n";
        return std::nullopt;
    }
    return value;
}

} // namespace

int runDemo(const QStringList& arguments, QTextStream& out, QTextStream& err)
{
    QStringList args = arguments;
    bool ok = true;
    ClubDataOptions options;
    const QString yearsText = takeOption(args, QStringLiteral("--years"), QString::number(options.years), ok);
    const QString membersText =
        takeOption(args, QStringLiteral("--members"), QString::number(options.members), ok);
    const QString seedText = takeOption(args, QStringLiteral("--seed"), QString::number(options.seed), ok);
    if (!ok || args.size() != 1 || args.first().startsWith(u'-')) {
        err << kUsage;
        return 2;
    }
    const auto years = numberOption(QStringLiteral("--years"), yearsText, 1, 50, err);
    // Members get drawn four-digit codes: there are 9000 of them.
    const auto members = numberOption(QStringLiteral("--members"), membersText, 1, 9000, err);
    const auto seed =
        numberOption(QStringLiteral("--seed"), seedText, 0, std::numeric_limits<quint32>::max(), err);
    if (!years || !members || !seed)
        return 2;

    // A club is only ever written into a new folder: never over a club's own files.
    const QString dir = args.first();
    const QFileInfo info(dir);
    if (info.exists() && (!info.isDir() || !QDir(dir).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System |
                                                              QDir::NoDotAndDotDot))) {
        err << "brindlee-admin: " << escapedText(dir)
            << " is not an empty folder; the demo club is written into a new or empty folder only\n";
        return 1;
    }
    if (!QDir().mkpath(dir)) {
        err << "brindlee-admin: cannot create the folder " << escapedText(dir) << "\n";
        return 1;
    }

    options.years = static_cast<int>(*years);
    options.members = static_cast<int>(*members);
    options.seed = static_cast<quint32>(*seed);
    // The seasons open on the same day of every year; the last one is under
    // way today.
    const QDate opening = Clock::currentDate().addDays(kDaysAhead - (options.playingDays - 1));
    options.openingMonth = opening.month();
    options.openingDay = std::min(opening.day(), 28); // a day every year has
    options.firstYear = opening.year() - options.years + 1;

    ClubDataSummary summary;
    if (const QString error = writeClubData(dir, options, summary); !error.isEmpty()) {
        err << "brindlee-admin: the demo club could not be written: " << escapedText(error) << "\n";
        return 1;
    }
    const QDate first(options.firstYear, options.openingMonth, options.openingDay);
    out << "A demo club is in " << escapedText(QDir(dir).absolutePath()) << ":\n"
        << "  " << summary.members << " members (the guest entry included)\n"
        << "  " << summary.bookings[0] << " bookings on course 1 and " << summary.bookings[1]
        << " on course 2, from " << first.toString(u"MMM d, yyyy") << " to "
        << first.addYears(options.years - 1).addDays(options.playingDays - 1).toString(u"MMM d, yyyy") << "\n"
        << "  " << summary.eventDays[0] + summary.eventDays[1] << " dates with tournaments and leagues\n"
        << "Start Brindlee in that folder to try it.\n";
    return 0;
}
