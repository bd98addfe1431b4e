#include "data/indexes.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <limits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const auto kDayOf = [](const TeeEntry& e) {
    return e.day;
};
using DayScratch = IndexSortDetail::NumberScratch<qint32>;

#if defined(__SSE2__)
static_assert(sizeof(TeeEntry) == 8 && offsetof(TeeEntry, day) == 4,
              "the four-at-a-time pass reads the day as the second half of each entry");

// The days of entries[0] to entries[3].
__m128i daysOfFour(const TeeEntry* entries)
{
    const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries));
    const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(entries + 2));
    // Each pair of entries holds its days in lanes 1 and 3.
    return _mm_unpacklo_epi64(_mm_shuffle_epi32(low, _MM_SHUFFLE(3, 1, 3, 1)),
                              _mm_shuffle_epi32(high, _MM_SHUFFLE(3, 1, 3, 1)));
}

__m128i largerOf(__m128i a, __m128i b)
{
    const __m128i aIsLarger = _mm_cmpgt_epi32(a, b);
    return _mm_or_si128(_mm_and_si128(aIsLarger, a), _mm_andnot_si128(aIsLarger, b));
}

// The positions of the set bits of each four-bit mask, lowest first.
constexpr std::array<std::array<quint32, 4>, 16> kSetLanes = [] {
    std::array<std::array<quint32, 4>, 16> lanes{};
    for (quint32 mask = 0; mask < 16; ++mask) {
        std::size_t set = 0;
        for (quint32 lane = 0; lane < 4; ++lane) {
            if (mask & (1u << lane))
                lanes[mask][set++] = lane;
        }
    }
    return lanes;
}();
constexpr std::array<std::size_t, 16> kSetCount = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};

struct FourScratch
{
    static constexpr std::size_t kBlock = 2048;
    std::array<qint32, kBlock> largest;  // of the chain up to each entry of the block
    std::array<quint32, kBlock + 4> out; // entries of the block out of place; written four at a time
};

// sortChainsByNumber for a gap of at least four: the four entries from i on
// then belong to four chains, and the largest day of each chain before them
// is known, so they are looked at together.
void sortChainsFourAtATime(TeeEntry* entries, std::size_t n, std::size_t gap, FourScratch& scratch)
{
    constexpr std::size_t kBlock = FourScratch::kBlock;
    qint32* const largest = scratch.largest.data();
    quint32* const out = scratch.out.data();
    for (std::size_t block = gap; block < n; block += kBlock) {
        const std::size_t end = std::min(n, block + kBlock);
        std::size_t count = 0;
        const auto noteOne = [&](std::size_t i, qint32 before) {
            const qint32 day = entries[i].day;
            largest[i - block] = day < before ? before : day;
            out[count] = static_cast<quint32>(i);
            count += day < before ? 1 : 0;
        };
        const auto noteFour = [&](std::size_t i, __m128i before) {
            const __m128i days = daysOfFour(entries + i);
            _mm_storeu_si128(reinterpret_cast<__m128i*>(largest + (i - block)), largerOf(days, before));
            const int lower = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(days, before)));
            // The positions of the lower ones go to the end of the list; what
            // is written past them is written over by the next ones.
            const __m128i lanes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(kSetLanes[lower].data()));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + count),
                             _mm_add_epi32(_mm_set1_epi32(static_cast<int>(i)), lanes));
            count += kSetCount[lower];
        };
        // The first gap entries of the block follow entries before it, all
        // in place; the rest follow entries of the block.
        const std::size_t followBefore = std::min(end, block + gap);
        std::size_t i = block;
        for (; i + 4 <= followBefore; i += 4)
            noteFour(i, daysOfFour(entries + i - gap));
        for (; i < followBefore; ++i)
            noteOne(i, entries[i - gap].day);
        for (; i + 4 <= end; i += 4)
            noteFour(i, _mm_loadu_si128(reinterpret_cast<const __m128i*>(largest + (i - gap - block))));
        for (; i < end; ++i)
            noteOne(i, largest[i - gap - block]);
        for (std::size_t k = 0; k < count; ++k)
            IndexSortDetail::insert(entries, out[k], gap, kDayOf);
    }
}
#endif

// A gap from which on no pass can exchange anything, so that those passes,
// which would only compare, are left out. The entries are cut into runs of
// kRun. For a run r, let k be the number of runs from r to the first run
// from which on no day is smaller than the largest day of runs 0 to r: a
// gap of k runs or more takes every entry of run r to one of those runs, so
// it never finds a pair out of order. The gap returned is the largest k of
// all runs, in entries (the whole length where no such run follows).
std::size_t firstGapNotMoving(const TeeEntry* entries, std::size_t n)
{
    constexpr std::size_t kRun = 256;
    const std::size_t runs = (n + kRun - 1) / kRun;
    std::vector<qint32> largest(runs);
    std::vector<qint32> smallestFrom(runs + 1, std::numeric_limits<qint32>::max());
    for (std::size_t run = 0; run < runs; ++run) {
        const std::size_t end = std::min(n, (run + 1) * kRun);
        qint32 low = entries[run * kRun].day;
        qint32 high = low;
        for (std::size_t i = run * kRun; i < end; ++i) {
            low = std::min(low, entries[i].day);
            high = std::max(high, entries[i].day);
        }
        largest[run] = high;
        smallestFrom[run] = low;
    }
    for (std::size_t run = runs; run-- > 1;)
        smallestFrom[run - 1] = std::min(smallestFrom[run - 1], smallestFrom[run]);
    // For each run the first later run from which on nothing is smaller than
    // the largest day so far; it only moves on from run to run, since the
    // largest day so far never falls.
    std::size_t runsApart = 1;
    std::size_t clear = 1;
    qint32 largestSoFar = std::numeric_limits<qint32>::min();
    for (std::size_t run = 0; run < runs; ++run) {
        largestSoFar = std::max(largestSoFar, largest[run]);
        clear = std::max(clear, run + 1);
        while (clear < runs && smallestFrom[clear] < largestSoFar)
            ++clear;
        runsApart = std::max(runsApart, clear - run);
    }
    return runsApart * kRun;
}

} // namespace

void sortTeeIndex(TeeIndex& index, std::size_t sortedPrefix)
{
    DayScratch scratch;
#if defined(__SSE2__)
    FourScratch fourScratch;
#endif
    std::size_t notMoving = 0; // found on the first pass: every pass sorts the same entries
    IndexSortDetail::runGaps(index, kDayOf, sortedPrefix,
                             [&](TeeEntry* first, std::size_t length, std::size_t gap) {
                                 if (notMoving == 0)
                                     notMoving = firstGapNotMoving(first, length);
                                 if (gap >= notMoving)
                                     return;
#if defined(__SSE2__)
                                 if (gap >= 4) {
                                     sortChainsFourAtATime(first, length, gap, fourScratch);
                                     return;
                                 }
#endif
                                 IndexSortDetail::sortChainsByNumber(first, length, gap, kDayOf, scratch);
                             });
}

std::pair<TeeIndex::const_iterator, TeeIndex::const_iterator> dayRange(const TeeIndex& index, qint32 day)
{
    const auto first = std::lower_bound(index.begin(), index.end(), day,
                                        [](const TeeEntry& e, qint32 d) { return e.day < d; });
    const auto last =
        std::upper_bound(first, index.end(), day, [](qint32 d, const TeeEntry& e) { return d < e.day; });
    return {first, last};
}
