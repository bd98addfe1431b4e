#pragma once

#include "reports/reportrun.h"

class QRadioButton;

// What the options screens of the reports share.

// An option button of a group (the groups are the frames they sit in).
QRadioButton* makeOption(QWidget* parent, const QString& name, const QString& caption, const QRect& geometry);
// Tab reaches a group of option buttons at the one chosen, whichever it is,
// and the arrow keys move within the group, as on every desktop.
void tabToChosenOption(const QList<QRadioButton*>& group);

// A report chosen on an options screen, run as every such run goes: the
// options screen closes and the main screen hides while the run works. A
// report that a failure cut short shows the lines it has in the listing
// window, or, bound for the printer, prints nothing (half a listing on paper
// looks whole); then the failure is told.
ReportRun::Outcome runChosenReport(QWidget* optionsScreen, QWidget* mainScreen, ReportDestination destination,
                                   const BuiltReport& built);

// A failure of the files as the reports tell it: a numbered failure in the
// title of a box without text, the others by their message.
void showFileFailure(QWidget* owner, const FileError& error);
