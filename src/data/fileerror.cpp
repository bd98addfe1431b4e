#include "data/fileerror.h"

QString FileError::message() const
{
    switch (kind) {
    case Kind::None:
        return {};
    case Kind::WrongPath:
        return QStringLiteral("Wrong Path! Enter New Path in Default Settings");
    case Kind::Other:
        break;
    }
    // The code is written with a leading blank, as numbers are shown to users.
    return QStringLiteral("Error Number  ") + QString::number(code);
}
