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
struct SheetView
{
    // The row whose form is shown (a free time to book, or the member's own
    // booking to change or cancel); none for the sheet alone.
    const HomeBooking::Row* chosen = nullptr;
    // What the member typed into that form, shown again after a refusal.
    const HomeBooking::Form* typed = nullptr;
    bool freeOnly = false; // only the times the member may book, and his own
};
QByteArray sheet(const Frame& frame, const HomeBooking::Sheet& sheet, const SheetView& view);
QByteArray mine(const Frame& frame, const std::vector<HomeBooking::Booking>& bookings);
// The second step of a cancellation: what is cancelled, and the button that does it.
QByteArray confirmCancel(const Frame& frame, const HomeBooking::Booking& booking);
QByteArray error(const Frame& frame, const QString& title, const QString& text);
QByteArray styleSheet();

// "MM-DD-YY" in links and forms.
QString dateParameter(qint32 day);

} // namespace WebPages
