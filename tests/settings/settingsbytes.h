#pragma once

#include "data/records.h"
#include "support/testfiles.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QPair>
#include <QTest>
#include <cstring>

// Settings files read byte by byte: what a save may change is named by
// offset, so a field written by mistake shows as a byte that moved.
namespace SettingsBytes {

// A settings record whose every byte holds a value of its own (reserved areas,
// statistics and counters included), with numbers the screens can read.
inline QByteArray patterned()
{
    QByteArray bytes(SettingsRecord::kLength, '\0');
    for (int i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + 3) & 0xFF);
    // Intervals as ordinary floats, so they are read and written back unchanged.
    TestBytes::putF32(bytes, 93, 8.0f);
    TestBytes::putF32(bytes, 126, 10.0f);
    return bytes;
}

inline QByteArray read(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

inline void write(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}

// The bytes outside the half-open ranges [first, end) that differ.
inline QList<int> changedOutside(const QByteArray& before, const QByteArray& after,
                                 const QList<QPair<int, int>>& ranges)
{
    QList<int> changed;
    for (int i = 0; i < std::min(before.size(), after.size()); ++i) {
        bool own = false;
        for (const auto& range : ranges)
            own = own || (i >= range.first && i < range.second);
        if (!own && before[i] != after[i])
            changed << i;
    }
    if (before.size() != after.size())
        changed << -1;
    return changed;
}

inline qint16 i16At(const QByteArray& bytes, int offset)
{
    return static_cast<qint16>(static_cast<quint8>(bytes[offset]) |
                               (static_cast<quint8>(bytes[offset + 1]) << 8));
}

inline float f32At(const QByteArray& bytes, int offset)
{
    quint32 u = 0;
    for (int i = 3; i >= 0; --i)
        u = (u << 8) | static_cast<quint8>(bytes[offset + i]);
    float value;
    std::memcpy(&value, &u, 4);
    return value;
}

inline QByteArray textAt(const QByteArray& bytes, int offset, int width)
{
    return bytes.mid(offset, width);
}

// Another workstation's write between our read and our save: a booking's
// statistics, a league counter and a restricted period.
inline void otherWorkstationWrites(FileSet& other)
{
    const FileError error = other.updateSettings([](SettingsRecord& s) {
        s.statistics1.classRounds[2][6] += 4;
        s.statistics2.cartsBooked[6] += 2;
        s.leagueCounter1 = 31000;
        s.classRestrictions2[3][4] = 600;
    });
    QVERIFY(!error);
}

} // namespace SettingsBytes
