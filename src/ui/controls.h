#pragma once

#include "data/conventions.h"

#include <QLabel>
#include <QPushButton>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

// The plain controls every window places at its design positions (given as
// twips(...)). Screens build through ScreenWindow, which joins the boxes to
// their change tracking; windows that are not screens (the main screen, the
// dialogs) build with these.

QLabel* makeLabel(QWidget* parent, const QString& name, const QString& text, const QRect& geometry);
// A sunken panel that shows a text (names, figures, the status line).
QLabel* makePanel(QWidget* parent, const QString& name, const QRect& geometry);
QPushButton* makeButton(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
// An entry box holding at most `maxLength` characters (0: no limit beyond the
// box's own), its keys filtered by `keys` (none: every key as typed).
QLineEdit* makeBox(QWidget* parent, const QString& name, const QRect& geometry, int maxLength,
                   std::optional<KeyMode> keys);
QComboBox* makeList(QWidget* parent, const QString& name, const QRect& geometry, const QStringList& items);
QCheckBox* makeCheck(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
// Tab goes from each control to the next in `controls`, in the order a person fills them.
void setTabChain(const QList<QWidget*>& controls);
