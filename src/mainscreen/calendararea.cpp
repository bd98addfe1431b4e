/*
 * Green panel that paints the month title and the weekday names above its day buttons. paintEvent
 * finds the first row of buttons by the object names "cmd2_0" to "cmd2_6" among the direct
 * children, so the header follows those buttons wherever the scaling has placed them. setTitle
 * stores the title and asks for a repaint.
 */
#include "mainscreen/calendararea.h"

#include <QPainter>
#include <QPushButton>

CalendarArea::CalendarArea(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pxcal"));
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(0, 96, 48));
    colours.setColor(QPalette::WindowText, Qt::white);
    setPalette(colours);
    // StrongFocus lets the panel take focus by both Tab and click.
    setFocusPolicy(Qt::StrongFocus);
}

void CalendarArea::setTitle(const QString& title)
{
    m_title = title;
    update();
}

QList<QPushButton*> CalendarArea::dayButtonsOfFirstRow() const
{
    QList<QPushButton*> buttons;
    for (int i = 0; i < 7; ++i) {
        // A button that is not found is skipped, so the list can hold fewer than seven.
        if (auto* button =
                findChild<QPushButton*>(QStringLiteral("cmd2_%1").arg(i), Qt::FindDirectChildrenOnly))
            buttons.append(button);
    }
    return buttons;
}

void CalendarArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QFont font(QStringLiteral("Liberation Mono"), 9);
    font.setStyleHint(QFont::TypeWriter);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(palette().color(QPalette::WindowText));
    const int lineHeight = painter.fontMetrics().height();
    // The title over the middle of the week, each weekday over its column of
    // day buttons, wherever the scaling has put them.
    const QList<QPushButton*> firstWeek = dayButtonsOfFirstRow();
    const QRect week =
        firstWeek.size() == 7 ? firstWeek.first()->geometry().united(firstWeek.last()->geometry()) : rect();
    // The weekday row sits one line plus 4 pixels above the buttons, but no higher than two lines
    // from the top. With lineHeight 15 and the buttons at y 60, headerTop is max(30, 41) = 41, and
    // the title fills y 26 to 41.
    const int headerTop = std::max(2 * lineHeight, week.top() - lineHeight - 4);
    painter.drawText(QRect(week.left(), headerTop - lineHeight, week.width(), lineHeight), Qt::AlignCenter,
                     m_title.trimmed());
    static const QStringList kWeekdays = QStringLiteral("SUN MON TUE WED THU FRI SAT").split(u' ');
    for (int d = 0; d < firstWeek.size() && d < 7; ++d) {
        const QRect column = firstWeek.at(d)->geometry();
        painter.drawText(QRect(column.left(), headerTop, column.width(), lineHeight), Qt::AlignCenter,
                         kWeekdays.at(d));
    }
}
