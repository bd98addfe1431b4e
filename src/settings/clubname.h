#pragma once

#include "data/fileerror.h"

#include <QString>

class FileSet;

// The club's name is in the settings record but on no settings screen's list
// of fields: a new club gives it once at its first start, and it can be
// changed later on its own, from the program defaults screen.

// The widest name the settings record holds.
inline constexpr int kClubNameLength = 42;

// A club starting for the first time: its program folder holds no settings
// yet (no settings file, or an empty one). Asked before the files are opened.
bool isNewClub(const QString& programDirectory);

// Writes the club's name (trimmed) and nothing else, fresh under the settings
// file's lock.
FileError saveClubName(FileSet& files, const QString& name);

// Said once to a new club, after its name: where the rest is set. Until the
// lead days are set, the calendar opens today's sheet only.
QString newClubNextStep();
