#pragma once

#include <QDate>
#include <QTime>

// The system date and time of day, replaceable so tests can fix "today" and
// "now".
namespace Clock {
QDate currentDate();
// Fixes the date until reset with an invalid QDate.
void setFixedDate(const QDate& date);
QTime currentTime();
// Fixes the time of day until reset with an invalid QTime.
void setFixedTime(const QTime& time);
} // namespace Clock
