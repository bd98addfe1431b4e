#pragma once

#include "ui/screenwindow.h"

#include <QStringList>

class QListWidget;
class QSplitter;

// The listing window ("shw"): a displayed report, one line per entry of its
// list in a fixed-pitch font, never wrapped and never edited. Esc or the
// close box close it; it is discarded then, so the next displayed report
// starts with an empty list.
class ListingWindow : public ScreenWindow
{
    Q_OBJECT

public:
    // The window of a report run: the open one emptied, or a new one, with
    // `caption` as its title, shown (not modally) centred on the display.
    static ListingWindow* showListingWindow(const QString& caption);
    // The open listing window, if any.
    static ListingWindow* current();

    void appendLine(const QString& text);
    QStringList lines() const;

    // Shows `panel` beside the lines, for a report that has more to show than
    // its lines (the statistics' chart); the window owns it from now on. The
    // window widens so that the lines keep their width. The next report
    // shown in the window drops the panel.
    void showBeside(QWidget* panel);
    QWidget* sidePanel() const;

signals:
    // The window closed: whoever hid the main screen for the report shows it again.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ListingWindow();

    void dropSidePanel();

    // The lines and the panel beside them: one control for the scaling,
    // which sizes it with the window whatever it holds.
    QSplitter* m_panes = nullptr;
    QListWidget* m_list = nullptr;
};
