#pragma once

#include <QObject>

// What every open screen must hear of the club's files, whoever caused it:
// the settings record changed (names, switches), or the data files were
// closed and opened again (another data folder, a restore, a purge). The one
// who changed them says so here; every screen follows through ScreenWindow,
// so a new command that changes the files reaches the open screens without
// the main screen knowing them.
class FileSetNotices : public QObject
{
    Q_OBJECT

signals:
    void settingsChanged();
    void filesReopened();
};
