#include "ui/notewindow.h"

#include <QCursor>
#include <QLabel>

NoteWindow& NoteWindow::instance()
{
    // Lives until the application object goes away; never owned by a screen.
    static NoteWindow* note = new NoteWindow;
    return *note;
}

NoteWindow::NoteWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("hlp"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, QColor(255, 255, 128));
    setPalette(windowPalette);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAutoFillBackground(true);
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::Window, QColor(255, 255, 224));
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(labelPalette);
    m_label->move(0, 0);
}

void NoteWindow::showText(const QString& text)
{
    showTextAt(text, QCursor::pos());
}

void NoteWindow::showTextAt(const QString& text, const QPoint& pointer)
{
    if (text.isEmpty()) {
        hide();
        return;
    }
    hide();
    m_label->setText(text);
    m_label->adjustSize();
    move(pointer.x() + 2, pointer.y() + 20);
    resize(m_label->width() + 4, m_label->height() + 2);
    raise();
    show();
}

QString NoteWindow::text() const
{
    return isVisible() ? m_label->text() : QString();
}
