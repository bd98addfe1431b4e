#pragma once

#include <QWidget>

class QPushButton;

// The drawing surface of the calendar ("pxcal"): the month title and the
// weekday header drawn as text; the 37 day buttons are its children.
class CalendarArea : public QWidget
{
public:
    explicit CalendarArea(QWidget* parent);

    void setTitle(const QString& title);
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<QPushButton*> dayButtonsOfFirstRow() const;

    QString m_title;
};
