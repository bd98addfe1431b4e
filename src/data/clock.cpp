#include "data/clock.h"

namespace {
QDate g_fixed;
}

QDate Clock::currentDate()
{
    return g_fixed.isValid() ? g_fixed : QDate::currentDate();
}

void Clock::setFixedDate(const QDate& date)
{
    g_fixed = date;
}
