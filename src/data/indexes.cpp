#include "data/indexes.h"

#include <algorithm>

std::pair<TeeIndex::const_iterator, TeeIndex::const_iterator> dayRange(const TeeIndex& index, qint32 day)
{
    const auto first = std::lower_bound(index.begin(), index.end(), day,
                                        [](const TeeEntry& e, qint32 d) { return e.day < d; });
    const auto last =
        std::upper_bound(first, index.end(), day, [](qint32 d, const TeeEntry& e) { return d < e.day; });
    return {first, last};
}
