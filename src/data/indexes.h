#pragma once

#include "data/cp1252.h"

#include <QByteArray>
#include <QString>
#include <utility>
#include <vector>

// The in-memory indexes of the member and booking files, and the sort they all
// share. The sort is a diminishing-gap exchange sort that never swaps equal
// keys; the order it leaves equal keys in is part of how a day's bookings are
// listed, so it is kept exactly and not replaced by a library sort.
template <class Entry, class KeyOf> void indexSort(std::vector<Entry>& entries, KeyOf keyOf)
{
    const std::size_t n = entries.size();
    for (std::size_t gap = n / 2; gap > 0; gap /= 2) {
        std::size_t limit = n - gap;
        do {
            std::size_t lastSwap = 0;
            // Positions are counted from 1, as in the description of the sort.
            for (std::size_t i = 1; i <= limit; ++i) {
                if (keyOf(entries[i + gap - 1]) < keyOf(entries[i - 1])) {
                    std::swap(entries[i - 1], entries[i + gap - 1]);
                    lastSwap = i;
                }
            }
            limit = lastSwap;
        } while (limit != 0);
    }
}

struct CodeEntry
{
    qint32 recordNumber = 0;
    qint16 code = 0;
};

// The name index orders members by the first five bytes of the last name as
// the file stores them (Windows-1252), so letters sort by their byte.
inline constexpr int kNameKeyLength = 5;

struct NameEntry
{
    qint32 recordNumber = 0;
    QByteArray key; // the first five bytes of the last name as stored
};

struct TeeEntry
{
    qint32 recordNumber = 0;
    qint32 day = 0;
};

using CodeIndex = std::vector<CodeEntry>;
using NameIndex = std::vector<NameEntry>;
using TeeIndex = std::vector<TeeEntry>;

inline void sortCodeIndex(CodeIndex& index)
{
    indexSort(index, [](const CodeEntry& e) { return e.code; });
}

inline void sortNameIndex(NameIndex& index)
{
    indexSort(index, [](const NameEntry& e) -> const QByteArray& { return e.key; });
}

inline void sortTeeIndex(TeeIndex& index)
{
    indexSort(index, [](const TeeEntry& e) { return e.day; });
}

// The name key of a last name: its first five characters as the file stores them.
inline QByteArray nameKey(const QString& lastName)
{
    QByteArray key = Cp1252::encode(QStringView(lastName).left(kNameKeyLength));
    if (key.size() < kNameKeyLength)
        key += QByteArray(kNameKeyLength - key.size(), ' ');
    return key;
}

// The entries of one day in index order: the same order a scan of the whole
// index would visit them in, found by binary search.
std::pair<TeeIndex::const_iterator, TeeIndex::const_iterator> dayRange(const TeeIndex& index, qint32 day);
