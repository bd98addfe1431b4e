#pragma once

#include "ui/screenwindow.h"

#include <QStringList>

class QListWidget;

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

signals:
    // The window closed: whoever hid the main screen for the report shows it again.
    void closed();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    ListingWindow();

    QListWidget* m_list = nullptr;
};
