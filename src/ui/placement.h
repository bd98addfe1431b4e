#pragma once

#include <QFontMetrics>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <cmath>

// Screens are drawn in twips, as the club's earlier program was: 15 twips make
// a pixel at 96 dpi.
inline constexpr int kTwipsPerPixel = 15;

// A design length in whole pixels, the rest of a pixel dropped, as the designs
// were laid out. (The scaler rounds its scaled positions instead: see scaling.h.)
inline constexpr int twipsToPixels(int length)
{
    return length / kTwipsPerPixel;
}

inline QRect twips(int left, int top, int width, int height)
{
    return {twipsToPixels(left), twipsToPixels(top), twipsToPixels(width), twipsToPixels(height)};
}

// Centres a window on the display, each offset taken to the nearest whole pixel.
inline void centreOnScreen(QWidget* window)
{
    const QScreen* screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->geometry();
    window->move(area.x() + static_cast<int>(std::lround((area.width() - window->width()) / 2.0)),
                 area.y() + static_cast<int>(std::lround((area.height() - window->height()) / 2.0)));
}

// The inner width a window needs so that the window manager can show the whole
// of `title` beside its buttons.
inline int widthForTitle(const QWidget& window, const QString& title)
{
    QFont font = window.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.25);
    constexpr int kTitleBarButtons = 130; // icon, minimise/maximise/close and margins
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtons;
}

// The inner area of a screen whose natural size is its design size, so a
// window with a menu bar opens with the whole design below the bar.
class DesignForm : public QWidget
{
public:
    DesignForm(QWidget* parent, QSize design) : QWidget(parent), m_design(design) {}
    QSize sizeHint() const override { return m_design; }

private:
    QSize m_design;
};
