/*
 * Keeps a fixed date and a fixed time of day in two file-level values. Each current... call
 * returns the fixed value while it is valid and the system clock otherwise; the date and the time
 * are fixed separately.
 */
#include "data/clock.h"

namespace {
QDate g_fixed;
QTime g_fixedTime;
} // namespace

QDate Clock::currentDate()
{
    return g_fixed.isValid() ? g_fixed : QDate::currentDate();
}

void Clock::setFixedDate(const QDate& date)
{
    g_fixed = date;
}

QTime Clock::currentTime()
{
    return g_fixedTime.isValid() ? g_fixedTime : QTime::currentTime();
}

void Clock::setFixedTime(const QTime& time)
{
    g_fixedTime = time;
}
