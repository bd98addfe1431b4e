#pragma once

#include <QString>

// A text from the files (a name, a path from the host directory setting) as a
// terminal or a message box may show it: control characters, which a damaged
// or foreign file may hold and which would retitle or clear a terminal,
// backslashes and quotes are escaped (\n, \u001b, \\, \"), as are the marks
// that turn the direction of a text, so what is shown is what is stored and
// nothing in it acts.
QString escapedText(const QString& value);
