#pragma once

#include "data/cp1252.h"

#include <QByteArray>
#include <QString>
#include <algorithm>
#include <array>
#include <type_traits>
#include <utility>
#include <vector>

// The in-memory indexes of the member and booking files, and the sort they all
// share. The sort is a diminishing-gap exchange sort that never swaps equal
// keys; the order it leaves equal keys in is part of how a day's bookings are
// listed, so that order is kept exactly and not replaced by a library sort's.
//
// For gap = n/2, n/4, ..., 1 the sort as described exchanges entries `gap`
// apart until no such pair is out of order. The entries gap apart form chains
// that never meet, and exchanging neighbours of a chain without ever swapping
// equal keys leaves each chain in the order a stable sort gives it. An
// insertion pass per gap gives each chain that same order, visiting each entry
// once instead of once per pass, and moving only the entries out of place.
namespace IndexSortDetail {

// Moves entries[i] left along its chain to where a stable sort puts it.
template <class Entry, class KeyOf>
Q_ALWAYS_INLINE void insert(Entry* entries, std::size_t i, std::size_t gap, KeyOf& keyOf)
{
    Entry moving = std::move(entries[i]);
    const auto& key = keyOf(moving);
    std::size_t j = i;
    do {
        entries[j] = std::move(entries[j - gap]);
        j -= gap;
    } while (j >= gap && key < keyOf(entries[j - gap]));
    entries[j] = std::move(moving);
}

template <class Entry, class KeyOf>
void sortChains(Entry* entries, std::size_t n, std::size_t gap, KeyOf keyOf)
{
    for (std::size_t i = gap; i < n; ++i) {
        if (keyOf(entries[i]) < keyOf(entries[i - gap]))
            insert(entries, i, gap, keyOf);
    }
}

// With numbers for keys, which entries a gap moves at all is known
// beforehand: those smaller than the largest key before them in their chain,
// which no insertion changes. A pass over a block of keys finds them without
// a branch to mispredict; in a nearly sorted index most entries stay put.
template <class Key> struct NumberScratch
{
    static constexpr std::size_t kBlock = 2048;
    std::array<Key, kBlock> largest;     // of the chain up to each entry of the block
    std::array<std::size_t, kBlock> out; // entries of the block out of place
};

template <class Entry, class KeyOf, class Key>
void sortChainsByNumber(Entry* entries, std::size_t n, std::size_t gap, KeyOf keyOf,
                        NumberScratch<Key>& scratch)
{
    constexpr std::size_t kBlock = NumberScratch<Key>::kBlock;
    if (gap <= 2) {
        // One or two chains: the largest key of each so far is kept in a
        // register rather than stored and read back an entry or two later.
        // Blocks start at even positions, so entry i of a block belongs to
        // chain i % 2 with two chains.
        std::array<Key, 2> largest = {keyOf(entries[0]), keyOf(entries[gap - 1])};
        const auto note = [&](std::size_t i, Key& chainLargest, std::size_t& count) {
            const Key key = keyOf(entries[i]);
            scratch.out[count] = i;
            count += key < chainLargest ? 1 : 0;
            chainLargest = key < chainLargest ? chainLargest : key;
        };
        for (std::size_t block = gap; block < n; block += kBlock) {
            const std::size_t end = std::min(n, block + kBlock);
            std::size_t count = 0;
            std::size_t i = block;
            if (gap == 1) {
                for (; i < end; ++i)
                    note(i, largest[0], count);
            } else {
                for (; i + 1 < end; i += 2) {
                    note(i, largest[0], count);
                    note(i + 1, largest[1], count);
                }
                if (i < end)
                    note(i, largest[0], count);
            }
            for (std::size_t k = 0; k < count; ++k)
                insert(entries, scratch.out[k], gap, keyOf);
        }
        return;
    }
    for (std::size_t block = gap; block < n; block += kBlock) {
        const std::size_t end = std::min(n, block + kBlock);
        std::size_t count = 0;
        for (std::size_t i = block; i < end; ++i) {
            const Key key = keyOf(entries[i]);
            // Before the block every entry is in place, so the one a gap back
            // from the block holds the largest key of its chain so far.
            const Key before = i - gap < block ? keyOf(entries[i - gap]) : scratch.largest[i - gap - block];
            scratch.largest[i - block] = key < before ? before : key;
            scratch.out[count] = i;
            count += key < before ? 1 : 0;
        }
        for (std::size_t k = 0; k < count; ++k)
            insert(entries, scratch.out[k], gap, keyOf);
    }
}

// Runs the gaps n/2, n/4, ..., 1 over `entries` with `sortChains(first,
// length, gap)`, of which the first `sortedPrefix` are known to be in key
// order already (an index after an append: the entries before the appended
// ones). The entries of that prefix whose keys are not above the smallest
// appended key can never be exchanged by any gap, since nothing after them is
// smaller, so the gaps run over the rest only: after one append, over the
// entries of later days and the new one. The result is the full sort's.
template <class Entry, class KeyOf, class SortChains>
void runGaps(std::vector<Entry>& entries, KeyOf keyOf, std::size_t sortedPrefix, SortChains sortChains)
{
    const std::size_t n = entries.size();
    if (sortedPrefix >= n)
        return; // already in order: no gap finds a pair to exchange
    std::size_t start = 0;
    if (sortedPrefix > 0) {
        auto smallest = entries.begin() + static_cast<std::ptrdiff_t>(sortedPrefix);
        for (auto it = smallest; it != entries.end(); ++it) {
            if (keyOf(*it) < keyOf(*smallest))
                smallest = it;
        }
        const auto firstAbove = std::upper_bound(
            entries.begin(), entries.begin() + static_cast<std::ptrdiff_t>(sortedPrefix), keyOf(*smallest),
            [&keyOf](const auto& key, const Entry& e) { return key < keyOf(e); });
        start = static_cast<std::size_t>(firstAbove - entries.begin());
    }
    // Positions are counted from the start of the whole index: the chains of
    // a gap are the same, whichever entries the pass leaves out.
    const std::size_t length = n - start;
    for (std::size_t gap = n / 2; gap > 0; gap /= 2) {
        if (gap < length)
            sortChains(entries.data() + start, length, gap);
    }
}

} // namespace IndexSortDetail

// Sorts `entries` by key; see runGaps for `sortedPrefix`.
template <class Entry, class KeyOf>
void indexSort(std::vector<Entry>& entries, KeyOf keyOf, std::size_t sortedPrefix = 0)
{
    using Key = std::decay_t<decltype(keyOf(entries.front()))>;
    if constexpr (std::is_arithmetic_v<Key>) {
        IndexSortDetail::NumberScratch<Key> scratch;
        IndexSortDetail::runGaps(entries, keyOf, sortedPrefix,
                                 [&keyOf, &scratch](Entry* first, std::size_t length, std::size_t gap) {
                                     IndexSortDetail::sortChainsByNumber(first, length, gap, keyOf, scratch);
                                 });
    } else {
        IndexSortDetail::runGaps(entries, keyOf, sortedPrefix,
                                 [&keyOf](Entry* first, std::size_t length, std::size_t gap) {
                                     IndexSortDetail::sortChains(first, length, gap, keyOf);
                                 });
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

// What a member lookup line shows of a member: the names as the file stores
// them (Windows-1252, blank-filled) and the code.
struct MemberNames
{
    std::array<char, 15> lastName{};
    std::array<char, 12> firstName{};
    qint16 code = 0;
};

struct TeeEntry
{
    qint32 recordNumber = 0;
    qint32 day = 0;
};

using CodeIndex = std::vector<CodeEntry>;
using NameIndex = std::vector<NameEntry>;
using TeeIndex = std::vector<TeeEntry>;

inline void sortCodeIndex(CodeIndex& index, std::size_t sortedPrefix = 0)
{
    indexSort(
        index, [](const CodeEntry& e) { return e.code; }, sortedPrefix);
}

inline void sortNameIndex(NameIndex& index, std::size_t sortedPrefix = 0)
{
    indexSort(
        index, [](const NameEntry& e) -> const QByteArray& { return e.key; }, sortedPrefix);
}

// The same sort as indexSort by day; where the processor allows, the passes
// compare four days at a time.
void sortTeeIndex(TeeIndex& index, std::size_t sortedPrefix = 0);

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
