#pragma once

#include <QIcon>

class QPainter;
class QRect;

// The pictures of the picture buttons, drawn at run time so they stay crisp at
// any size and need no image files.
namespace Pictures {
enum class Kind {
    AccessKey,
    TeeTimeDefaults,
    ProgramDefaults,
    RestrictTimes,
    Help,
    SaveFiles,
    Save,
    Delete,
    Calendar,
    Print
};
QIcon icon(Kind kind);

// The program's own picture (main screen logo, About window, window and
// desktop icon). Its one source is the drawing resources/picture/brindlee.svg,
// built into the program; the desktop's icon files are made from the same
// drawing when the program is built.
inline const QString kProgramPictureResource = QStringLiteral(":/picture/brindlee.svg");
// The program's picture as the windows' icon, at the usual icon sizes.
QIcon programIcon();
} // namespace Pictures

// Draws the program's picture into `area`, as large as fits and centred.
void drawProgramPicture(QPainter& painter, const QRect& area);
