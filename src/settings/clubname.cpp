/*
 * Supports a club's first start: isNewClub spots a new club by its empty or missing settings file,
 * saveClubName writes the trimmed name through FileSet::updateSettings, and newClubNextStep gives
 * the message shown afterwards.
 */
#include "settings/clubname.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "data/records.h"

#include <QDir>
#include <QFileInfo>

bool isNewClub(const QString& programDirectory)
{
    // A missing file has size 0 too.
    return QFileInfo(QDir(programDirectory).filePath(FileSet::kSettingsFile)).size() == 0;
}

FileError saveClubName(FileSet& files, const QString& name)
{
    const QString trimmed = trimBlanks(name);
    // Only clubName is set inside the update; every other field stays as read.
    return files.updateSettings([&trimmed](SettingsRecord& s) { s.clubName = trimmed; });
}

QString newClubNextStep()
{
    return QStringLiteral("Next, set each course's tee times and lead days under Setup > Default Settings > "
                          "Tee-time Defaults. Until the lead days are set, only today's tee sheet opens.");
}
