#pragma once

#include <QIcon>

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
} // namespace Pictures
