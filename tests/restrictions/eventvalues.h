#pragma once

#include "data/conventions.h"
#include "data/records.h"
#include "restrictions/tournaments.h"

#include <QString>
#include <initializer_list>

// Event values written the short way, for the tests of tournaments, leagues
// and the Restricted Times screen.

inline qint32 dayOfText(const char* dateText)
{
    return dateTextToDayNumber(QString::fromLatin1(dateText));
}

inline EventSlot eventSlot(int start, int end, const char* name, int players = 0, int carts = 0,
                           int series = 0)
{
    return {static_cast<qint16>(start),   static_cast<qint16>(end),   QString::fromLatin1(name),
            static_cast<qint16>(players), static_cast<qint16>(carts), static_cast<qint16>(series)};
}

// A date's record holding `values` in its first slots.
inline RestrictionRecord recordOf(qint32 day, std::initializer_list<EventSlot> values)
{
    RestrictionRecord record;
    record.day = day;
    int slot = 0;
    for (const EventSlot& one : values)
        putSlot(record, slot++, one);
    return record;
}

inline RestrictionRecord recordOf(const char* dateText, std::initializer_list<EventSlot> values)
{
    return recordOf(dayOfText(dateText), values);
}

// A grid row's cells as typed.
inline EventRow row(const char* start, const char* end, const char* name, const char* players = "",
                    const char* carts = "")
{
    return {QString::fromLatin1(start), QString::fromLatin1(end), QString::fromLatin1(name),
            QString::fromLatin1(players), QString::fromLatin1(carts)};
}

// A slot as a test reads it: "start-end NAME players/carts #series", or "-" when empty.
inline QString describe(const EventSlot& slot)
{
    if (slot.isEmpty())
        return QStringLiteral("-");
    return QStringLiteral("%1-%2 %3 %4/%5 #%6")
        .arg(minutesToTimeText(slot.start), minutesToTimeText(slot.end), slot.name.trimmed())
        .arg(slot.players)
        .arg(slot.carts)
        .arg(slot.series);
}
