#include "maintenance/purgeprompt.h"

#include "data/clock.h"
#include "data/showntext.h"
#include "ui/toolkit.h"

void purgePastRecordsAsking(QWidget* owner, FileSet& files, Purge::PastRecords kind)
{
    if (toolkit().ask({Toolkit::Icon::Error, QStringLiteral("Attention!"), Purge::question(kind),
                       Toolkit::Buttons::OkCancel, owner}) != Toolkit::Answer::Ok)
        return;
    Purge::Outcome outcome;
    {
        BusyPointer busy;
        outcome = Purge::purgePastRecords(files, kind, Clock::currentDate());
    }
    // A purge that went through says nothing; a file that could not be
    // replaced stays as it was, and the operator must know it was not purged.
    for (const FileError& failure : outcome.failures) {
        toolkit().warn(owner, QStringLiteral("%1 was not purged and stays as it was.\n%2")
                                  .arg(escapedText(failure.path), failure.message()));
    }
}
