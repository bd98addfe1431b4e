/*
 * Keeps the label's text within its width by shrinking the font. A new text and every resize both
 * rerun fit(), which starts again from the design size each time, so a label that grows back also
 * gets its larger font back.
 */
#include "ui/fittinglabel.h"

#include <QFontMetrics>

namespace {

constexpr qreal kSmallestPointSize = 5;
constexpr int kFrameRoom = 8; // the panel's frame and a little air

} // namespace

FittingLabel::FittingLabel(QWidget* parent, qreal designPointSize)
    : QLabel(parent), m_designPointSize(designPointSize)
{
    QFont fitted = font();
    fitted.setPointSizeF(designPointSize);
    setFont(fitted);
}

void FittingLabel::setFittedText(const QString& text)
{
    setText(text);
    fit();
}

void FittingLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    fit();
}

void FittingLabel::fit()
{
    QFont fitted = font();
    qreal size = m_designPointSize;
    // For example, a 100-pixel label leaves 92 pixels for text. Starting at size 10, it tries 10,
    // 9.5, 9 and so on until the text measures 92 or less. Size 5 is used without measuring, so
    // the text may still overflow at that size.
    const int room = width() - kFrameRoom;
    while (size > kSmallestPointSize) {
        fitted.setPointSizeF(size);
        if (QFontMetrics(fitted).horizontalAdvance(text()) <= room)
            break;
        size -= 0.5;
    }
    fitted.setPointSizeF(size);
    if (fitted != font())
        setFont(fitted);
}
