#pragma once

#include "web/homebooking.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>
#include <vector>

// The pages of the members' web booking, as HTML that works without
// JavaScript, on a phone as on a desktop. Every text that comes from the files
// or the request is escaped here, and only here.
namespace WebPages {

// What every page shows around its content.
struct Frame
{
    QString clubName;
    QByteArray csrf;    // the form token of the visitor's session
    QString memberName; // empty when not signed in
    std::array<QString, 2> courseNames;
    QString message; // a refusal or a note, shown above the content
};

QByteArray signIn(const Frame& frame);
QByteArray days(const Frame& frame, const std::vector<qint32>& days);
// A day's sheet; `chosen` is the row whose form is shown (a free time to book,
// or the member's own booking to change or cancel).
QByteArray sheet(const Frame& frame, const HomeBooking::Sheet& sheet, const HomeBooking::Row* chosen);
QByteArray mine(const Frame& frame, const std::vector<HomeBooking::Booking>& bookings);
QByteArray error(const Frame& frame, const QString& title, const QString& text);
QByteArray styleSheet();

// "MM-DD-YY" in links and forms.
QString dateParameter(qint32 day);

} // namespace WebPages
