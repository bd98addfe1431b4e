#pragma once

#include <QDate>

// The system date, replaceable so tests can fix "today".
namespace Clock {
QDate currentDate();
// Fixes the date until reset with an invalid QDate.
void setFixedDate(const QDate& date);
} // namespace Clock
