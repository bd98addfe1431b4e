/*
 * Provides the purge command, which clears past bookings or past tournament and league records of
 * both courses through Purge::purgePastRecords. checkOwnValues accepts exactly one positional
 * word. run maps that word to the record kind and passes today's date. It then reports each file
 * that failed and prints kept and removed counts for courses 1 and 2.
 */
#include "admin/admincommands.h"
#include "data/clock.h"
#include "data/showntext.h"
#include "maintenance/purge.h"

namespace {

// purge tee-times|restricted-times: the menu's purge for scripts, without its
// question (running the command is the confirmation).
class PurgeCommand : public AdminCommand
{
public:
    PurgeCommand()
        : AdminCommand(QStringLiteral("purge"),
                       QStringLiteral("remove the bookings (tee-times) or the tournament and league "
                                      "records (restricted-times) of both courses dated before the last "
                                      "seven days, today included. The previous files stay as Ttime1.bak "
                                      "and Ttime2.bak, or Rtime1.bak and Rtime2.bak, in the data folder; "
                                      "each file is replaced whole under its lock"))
    {
        takePositional(QStringLiteral("tee-times|restricted-times"), QStringLiteral("what to purge"));
        takeClubFolder();
    }

protected:
    int checkOwnValues(QTextStream& err) override
    {
        const QStringList words = positionals();
        // Rejects no word, a second word, or any word other than the two spelt exactly.
        if (words.size() != 1 ||
            (words.constFirst() != u"tee-times" && words.constFirst() != u"restricted-times"))
            return wrongUse(err, QStringLiteral("say what to purge: tee-times or restricted-times"));
        return 0;
    }

    int run(QTextStream& out, QTextStream& err) override
    {
        // checkOwnValues guarantees one of the two words, so anything but tee-times means
        // restricted-times.
        const bool tee = positionals().constFirst() == u"tee-times";
        const Purge::Outcome outcome = Purge::purgePastRecords(
            files(), tee ? Purge::PastRecords::TeeTimes : Purge::PastRecords::RestrictedTimes,
            Clock::currentDate());
        // A failed file is reported, but the counts for both courses still follow.
        for (const FileError& failure : outcome.failures) {
            err << "brindlee-admin: " << escapedText(failure.path)
                << " stays as it was: " << escapedText(failure.message()) << "\n";
        }
        for (int course : {1, 2}) {
            // Courses 1 and 2 index slots 0 and 1 of the kept and removed arrays.
            const std::size_t slot = std::size_t(course - 1);
            out << (tee ? "Ttime" : "Rtime") << course << ".txt: " << outcome.kept[slot] << " kept, "
                << outcome.removed[slot] << " removed\n";
        }
        // Any failed file makes the exit code 1, even when the other course was purged.
        return outcome.failures.empty() ? 0 : 1;
    }
};

} // namespace

std::unique_ptr<AdminCommand> makePurgeCommand()
{
    return std::make_unique<PurgeCommand>();
}
