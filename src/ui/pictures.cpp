/*
 * Paints the program's small icons by hand with QPainter onto 64-pixel transparent pixmaps, with
 * one drawing routine per Pictures::Kind. draw() picks the routine, and every routine works in the
 * same 64 by 64 coordinates. The program's own icon comes from an SVG resource, rendered at a
 * fixed list of sizes through drawProgramPicture(). That function centres the drawing in any given
 * rectangle while keeping its aspect ratio.
 */
#include "ui/pictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSvgRenderer>
#include <cmath>

namespace {

// Every drawing routine uses absolute coordinates within this size, so changing it without scaling
// the painter would crop or shrink them.
constexpr int kSize = 64;

void drawClock(QPainter& p, QRectF r)
{
    p.setPen(QPen(QColor(40, 40, 40), 3));
    p.setBrush(QColor(250, 250, 240));
    p.drawEllipse(r);
    const QPointF c = r.center();
    // The hands are fractions of the face so the clock scales. On the 52-pixel face the upright
    // hand is 16.64 pixels long and the sideways hand 13.
    p.drawLine(c, c + QPointF(0, -r.height() * 0.32));
    p.drawLine(c, c + QPointF(r.width() * 0.25, 0));
}

void drawFloppy(QPainter& p)
{
    p.setPen(QPen(QColor(20, 40, 90), 2));
    p.setBrush(QColor(40, 80, 160));
    QPainterPath body;
    // The outline has its top right corner cut diagonally, from (48,6) down to (58,16).
    body.moveTo(8, 6);
    body.lineTo(48, 6);
    body.lineTo(58, 16);
    body.lineTo(58, 58);
    body.lineTo(8, 58);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(230, 230, 230));
    // A grey rectangle at the top holding a narrow blue slot, then a large white rectangle near
    // the bottom.
    p.drawRect(18, 8, 26, 16);
    p.setBrush(QColor(40, 80, 160));
    p.drawRect(34, 10, 6, 12);
    p.setBrush(Qt::white);
    p.drawRect(16, 34, 34, 22);
}

void drawKey(QPainter& p)
{
    p.setPen(QPen(QColor(120, 90, 10), 3));
    p.setBrush(QColor(230, 190, 60));
    p.drawEllipse(QRectF(6, 18, 24, 24));
    p.setBrush(Qt::white);
    p.drawEllipse(QRectF(13, 25, 10, 10));
    p.setBrush(QColor(230, 190, 60));
    p.drawRect(QRectF(29, 26, 28, 8));
    // Two teeth hang below the shaft, 9 and 7 pixels long.
    p.drawRect(QRectF(46, 34, 5, 9));
    p.drawRect(QRectF(38, 34, 5, 7));
}

void drawGear(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 70), 2));
    p.setBrush(QColor(150, 155, 170));
    QPainterPath gear;
    const QPointF centre(32, 32);
    for (int tooth = 0; tooth < 16; ++tooth) {
        // Sixteen points, one every pi/8 (22.5 degrees), alternate between radius 27 and 20 and
        // form an eight-pointed outline. Point 0 is (59,32); point 1, at radius 20, is about
        // (50.5,39.7).
        const double angle = tooth * M_PI / 8;
        const double radius = (tooth % 2 == 0) ? 27 : 20;
        const QPointF point = centre + QPointF(std::cos(angle) * radius, std::sin(angle) * radius);
        if (tooth == 0)
            gear.moveTo(point);
        else
            gear.lineTo(point);
    }
    gear.closeSubpath();
    p.drawPath(gear);
    p.setBrush(Qt::white);
    p.drawEllipse(centre, 8, 8);
}

void drawClockWithFlag(QPainter& p)
{
    // The clock shrinks to 44 pixels on the left to leave room for the pole at x 50.
    drawClock(p, QRectF(4, 10, 44, 44));
    p.setPen(QPen(QColor(60, 40, 20), 3));
    p.drawLine(QPointF(50, 6), QPointF(50, 60));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(200, 30, 30));
    // The pennant starts just right of the pole and reaches x 62 at mid-height.
    p.drawPolygon(QPolygonF({QPointF(51, 6), QPointF(62, 12), QPointF(51, 18)}));
}

void drawQuestionMark(QPainter& p)
{
    p.setPen(QPen(QColor(20, 60, 140), 3));
    p.setBrush(QColor(70, 130, 220));
    p.drawEllipse(QRectF(6, 6, 52, 52));
    QFont font;
    // Pixel size, not point size, so the glyph fills the 52-pixel circle on any screen.
    font.setPixelSize(38);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(QRectF(6, 6, 52, 52), Qt::AlignCenter, QStringLiteral("?"));
}

void drawCross(QPainter& p)
{
    // Round caps keep the 9-pixel strokes from ending in square corners.
    p.setPen(QPen(QColor(190, 20, 20), 9, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(14, 14, 50, 50);
    p.drawLine(50, 14, 14, 50);
}

void drawCalendarPage(QPainter& p)
{
    p.setPen(QPen(QColor(60, 60, 60), 2));
    p.setBrush(Qt::white);
    p.drawRect(8, 10, 48, 46);
    p.setBrush(QColor(180, 30, 30));
    p.drawRect(8, 10, 48, 12);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    // Vertical lines at x 20, 32 and 44 and horizontal lines at y 33, 44 and 55 form the grid
    // below the 12-pixel red band.
    for (int x = 20; x < 56; x += 12)
        p.drawLine(x, 22, x, 56);
    for (int y = 33; y < 56; y += 11)
        p.drawLine(8, y, 56, y);
}

void drawPrinter(QPainter& p)
{
    p.setPen(QPen(QColor(50, 50, 50), 2));
    p.setBrush(Qt::white);
    p.drawRect(18, 6, 28, 18);
    p.setBrush(QColor(120, 120, 130));
    p.drawRoundedRect(6, 22, 52, 24, 4, 4);
    p.setBrush(Qt::white);
    p.drawRect(18, 38, 28, 20);
    p.drawLine(22, 45, 42, 45);
    p.drawLine(22, 51, 42, 51);
}

QPixmap draw(Pictures::Kind kind)
{
    using Kind = Pictures::Kind;
    QPixmap picture(kSize, kSize);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    switch (kind) {
    case Kind::AccessKey:
        drawKey(p);
        break;
    case Kind::TeeTimeDefaults:
        drawClock(p, QRectF(6, 6, 52, 52));
        break;
    case Kind::ProgramDefaults:
        drawGear(p);
        break;
    case Kind::RestrictTimes:
        drawClockWithFlag(p);
        break;
    case Kind::Help:
        drawQuestionMark(p);
        break;
    case Kind::SaveFiles:
    // Both save kinds share the same picture.
    case Kind::Save:
        drawFloppy(p);
        break;
    case Kind::Delete:
        drawCross(p);
        break;
    case Kind::Calendar:
        drawCalendarPage(p);
        break;
    case Kind::Print:
        drawPrinter(p);
        break;
    }
    return picture;
}

} // namespace

QIcon Pictures::icon(Kind kind)
{
    return QIcon(draw(kind));
}

namespace {

// Each of these sizes adds its own pixmap to the icon, so the platform can pick a sharp one
// instead of scaling a single image.
constexpr int kWindowIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

QSvgRenderer& programDrawing()
{
    // Loaded from the resource once, on first use, and kept for the whole run.
    static QSvgRenderer drawing(Pictures::kProgramPictureResource);
    return drawing;
}

} // namespace

QIcon Pictures::programIcon()
{
    // Drawn at every size here rather than left to the SVG icon plugin, which
    // a desktop may not have installed.
    QIcon icon;
    for (const int side : kWindowIconSizes) {
        QPixmap picture(side, side);
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        drawProgramPicture(painter, picture.rect());
        // Ends the painting before the pixmap is handed to the icon, so it is not copied while a
        // painter is still open on it.
        painter.end();
        icon.addPixmap(picture);
    }
    return icon;
}

void drawProgramPicture(QPainter& painter, const QRect& area)
{
    QSvgRenderer& drawing = programDrawing();
    // For example, a 2:1 view box drawn into a 64 by 64 area scales to 64 by 32 and is placed 16
    // pixels down, centred vertically.
    const QSizeF shape = drawing.viewBoxF().size().scaled(QSizeF(area.size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF(area.left() + (area.width() - shape.width()) / 2,
                                area.top() + (area.height() - shape.height()) / 2),
                        shape);
    // Saving and restoring keeps these render hints from leaking into the caller's painter.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawing.render(&painter, target);
    painter.restore();
}
