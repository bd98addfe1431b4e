/*
 * Runs a purge from the menu: a preview under a busy pointer, a destructive question listing what
 * each course loses, the purge itself, then one warning per file left unchanged and a summary. A
 * preview error is shown and ends it before the question.
 */
#include "maintenance/purgeprompt.h"

#include "data/clock.h"
#include "data/showntext.h"
#include "ui/toolkit.h"

void purgePastRecordsAsking(QWidget* owner, FileSet& files, Purge::PastRecords kind)
{
    // Taken once, so the preview, the question and the purge all use the same first surviving day,
    // even across midnight.
    const QDate today = Clock::currentDate();
    Purge::Preview preview;
    {
        // Scoped so the pointer is restored before any dialog opens.
        BusyPointer busy;
        preview = Purge::preview(files, kind, today);
    }
    if (preview.error) {
        toolkit().warn(owner, preview.error.message());
        return;
    }
    if (!toolkit().askBeforeDestroying(owner, Toolkit::Icon::Error, QStringLiteral("Attention!"),
                                       Purge::question(kind),
                                       Purge::questionDetail(files, kind, today, preview)))
        return;
    Purge::Outcome outcome;
    {
        BusyPointer busy;
        outcome = Purge::purgePastRecords(files, kind, today);
    }
    // A file that could not be replaced stays as it was, and the operator
    // must know it was not purged.
    for (const FileError& failure : outcome.failures) {
        toolkit().warn(owner, QStringLiteral("%1 was not purged and stays as it was.\n%2")
                                  .arg(escapedText(failure.path), failure.message()));
    }
    toolkit().inform(owner, Purge::outcomeText(files, kind, outcome));
}
