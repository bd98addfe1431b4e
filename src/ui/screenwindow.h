#pragma once

#include <QWidget>

// A screen of the program opened from the main screen: a window of its own
// that shows its help topic on a right click and closes on Esc, as the close
// box does.
class ScreenWindow : public QWidget
{
    Q_OBJECT

public:
    ScreenWindow(QWidget* parent, int helpTopic);

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_helpTopic;
};
