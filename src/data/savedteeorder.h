#pragma once

#include "data/indexes.h"

#include <QString>

// The order a fresh booking index was sorted into, kept on this workstation
// (in the user's cache folder, never in the club's folder) so that opening a
// booking file that has not changed since does not sort it again.
//
// The sort's order follows from the days of the records in file order alone.
// A saved order is taken only when its entries are exactly the records of the
// file as read now, each with the day the file holds for it, and in day order:
// then the file's days are the ones the order was sorted from, and sorting
// them again would give the same order. Anything else (another workstation
// booked, a record was moved to another day, the saved file is damaged or
// from another version) and the index is sorted as usual.
class SavedTeeOrder
{
public:
    // Indexes this small sort in well under a millisecond; they are not kept.
    static constexpr std::size_t kDefaultMinimumEntries = 20000;

    // An empty directory keeps nothing.
    explicit SavedTeeOrder(QString directory = defaultDirectory(),
                           std::size_t minimumEntries = kDefaultMinimumEntries);

    // The user's cache folder for it ($XDG_CACHE_HOME/brindlee/index-order).
    static QString defaultDirectory();
    QString directory() const { return m_directory; }

    // `index` holds the entries of records 1 to n in record order, as read
    // from `bookingFilePath`. Puts them in the saved order and returns true
    // when that order is one of exactly these entries; otherwise leaves
    // `index` as it was.
    bool restore(const QString& bookingFilePath, TeeIndex& index) const;

    // Keeps `sorted`, the fresh index of `bookingFilePath` as sorted from
    // record order. Failing to keep it changes nothing but the next open's time.
    void save(const QString& bookingFilePath, const TeeIndex& sorted) const;

    // The file an index of `bookingFilePath` is kept in.
    QString savedFilePath(const QString& bookingFilePath) const;

private:
    QString m_directory;
    std::size_t m_minimumEntries;
};
