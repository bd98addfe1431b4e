#include "ui/screenwindow.h"

#include "ui/help.h"

#include <QContextMenuEvent>
#include <QKeyEvent>

ScreenWindow::ScreenWindow(QWidget* parent, int helpTopic)
    : QWidget(parent, Qt::Window), m_helpTopic(helpTopic)
{
}

void ScreenWindow::contextMenuEvent(QContextMenuEvent* event)
{
    showHelpTopic(m_helpTopic);
    event->accept();
}

void ScreenWindow::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
