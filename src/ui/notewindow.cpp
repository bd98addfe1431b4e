#include "ui/notewindow.h"

#include <QCursor>
#include <QLabel>
#include <QPainter>

namespace {
// The window's thin border; the label sits just inside it.
constexpr int kBorder = 1;
} // namespace

NoteWindow& NoteWindow::instance()
{
    // Never owned by a screen: one note serves them all for the whole run.
    static NoteWindow* note = new NoteWindow;
    return *note;
}

NoteWindow::NoteWindow()
    : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
{
    setObjectName(QStringLiteral("hlp"));
    setWindowTitle(QString());
    // The note must never take the keyboard from the screen underneath.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);
    QPalette windowPalette = palette();
    windowPalette.setColor(QPalette::Window, QColor(255, 255, 128));
    setPalette(windowPalette);

    m_label = new QLabel(this);
    m_label->setObjectName(QStringLiteral("Label1"));
    m_label->setAutoFillBackground(true);
    m_label->setFocusPolicy(Qt::NoFocus);
    QPalette labelPalette = m_label->palette();
    labelPalette.setColor(QPalette::Window, QColor(255, 255, 224));
    labelPalette.setColor(QPalette::WindowText, Qt::black);
    m_label->setPalette(labelPalette);
    m_label->move(kBorder, kBorder);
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
    // The border takes 2 pixels of the width and of the height: the label
    // fills the inside but for a 2-pixel margin on its right.
    resize(m_label->width() + 4, m_label->height() + 2);
    // Shown afresh after the hide above, the note comes up in front of every window.
    show();
}

QString NoteWindow::text() const
{
    return isVisible() ? m_label->text() : QString();
}

void NoteWindow::paintEvent(QPaintEvent* event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    painter.setPen(Qt::black);
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
