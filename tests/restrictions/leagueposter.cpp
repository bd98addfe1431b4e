// Helper process for the shared-folder league test: one workstation's
// Seasonal tab. Opens the club in FOLDER, waits until the file GO appears,
// then starts a league on course 1 from day number START over WEEKS weeks, at
// HOUR:00-HOUR:45 under the name TAG, as Accept and Save do: the start date's
// events are read into the grid and the league goes into the first free row.
// It prints "series N". Then it waits until the file EDIT appears and edits
// its league from the start date: the row showing its name is clicked, moved to
// HOUR:05-HOUR:50 and renamed TAG EDITED, and saved over the same weeks.
// Prints "edited" or what stopped a save.
#include "data/fileset.h"
#include "restrictions/leagues.h"

#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <cstdio>

namespace {

void waitFor(const QString& path)
{
    while (!QFile::exists(path))
        QThread::usleep(200);
}

EventGrid gridOf(FileSet& files, qint32 day)
{
    std::optional<FileSet::RestrictionOfDay> found;
    if (files.findRestrictionOfDay(1, day, found))
        return {};
    return eventGridOf(found ? std::optional(found->record) : std::nullopt);
}

bool saved(const LeagueSaveAnswer& answer)
{
    if (answer.error)
        std::printf("error %s\n", qPrintable(answer.error.message()));
    else if (answer.effects.stop != LeagueEffects::Stop::None)
        std::printf("stopped %d\n", static_cast<int>(answer.effects.stop));
    std::fflush(stdout);
    return !answer.error && answer.effects.stop == LeagueEffects::Stop::None;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 8)
        return 2;
    FileSet files;
    if (files.openFileSet(args.at(1)))
        return 1;
    const qint32 start = args.at(2).toInt();
    const int weeks = args.at(3).toInt();
    const int hour = args.at(4).toInt();
    const QString tag = args.at(5);
    const QString hourText = QString::number(hour).rightJustified(2, u'0');

    waitFor(args.at(6));
    LeagueSave create;
    create.startDay = start;
    create.grid = gridOf(files, start);
    create.laterWeeks = weeks - 1;
    for (int row = 0; row < kEventSlots; ++row) {
        EventGridRow& free = create.grid[static_cast<size_t>(row)];
        if (free.cells.isFree()) {
            free.cells = {hourText + u"00", hourText + u"45", tag, QStringLiteral("16"), QStringLiteral("4")};
            free.accepted = true;
            create.newEntryRow = row + 1;
            break;
        }
    }
    const LeagueSaveAnswer created = postLeague(files, 1, create);
    if (!saved(created))
        return 0;
    std::printf("series %d\n", created.effects.series);
    std::fflush(stdout);

    waitFor(args.at(7));
    LeagueSave edit;
    edit.startDay = start;
    edit.grid = gridOf(files, start);
    edit.laterWeeks = weeks - 1;
    for (int row = 0; row < kEventSlots; ++row) {
        EventGridRow& own = edit.grid[static_cast<size_t>(row)];
        // The row a person clicks: the one showing the league's name.
        if (own.origin && own.origin->name.trimmed() == tag) {
            own.cells = {hourText + u"05", hourText + u"50", tag + u" EDITED", QStringLiteral("12"),
                         QStringLiteral("3")};
            own.accepted = true;
            edit.selectedRow = row + 1;
            break;
        }
    }
    if (saved(postLeague(files, 1, edit))) {
        std::printf("edited\n");
        std::fflush(stdout);
    }
    return 0;
}
