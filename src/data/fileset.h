#pragma once

#include "data/fileerror.h"
#include "data/indexes.h"
#include "data/recordfile.h"
#include "data/records.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The open set of data files with the settings held in memory and the indexes
// of members and bookings. One per process; every screen works through it.
class FileSet
{
public:
    static inline const QString kSettingsFile = QStringLiteral("Ttset.txt");
    static inline const QString kMembersFile = QStringLiteral("Players.txt");
    static inline const QString kCartsFile = QStringLiteral("carts.txt");
    static QString teeFileName(int course)
    {
        return course == 2 ? QStringLiteral("Ttime2.txt") : QStringLiteral("Ttime1.txt");
    }
    static QString restrictionFileName(int course)
    {
        return course == 2 ? QStringLiteral("Rtime2.txt") : QStringLiteral("Rtime1.txt");
    }
    static constexpr qint16 kGuestCode = 999;
    static constexpr qint64 kMaxInt16Count = 32767;

    FileSet() = default;
    FileSet(const FileSet&) = delete;
    FileSet& operator=(const FileSet&) = delete;

    // Opens the whole set. The program directory holds the settings file; the
    // data directory comes from the settings. Stops at the first failure and
    // returns it; files opened before it stay open.
    FileError openFileSet(const QString& programDirectory);
    void closeAll();

    QString programDirectory() const { return m_programDirectory; }
    QString dataFilePath(const QString& fileName) const;
    // The data directory named by a stored host directory; empty means the program directory.
    static QString dataDirectoryOf(const QString& hostDirectory);

    // Settings ---------------------------------------------------------------
    SettingsRecord& settings() { return m_settings; }
    const SettingsRecord& settings() const { return m_settings; }
    FileError writeSettings();
    // Replaces the in-memory settings with the file's record.
    void rereadSettings();
    // Changes the settings record as one step across workstations: under the
    // file's lock, the record is read afresh, changed and written, so counts
    // another workstation added meanwhile are kept.
    FileError updateSettings(const std::function<void(SettingsRecord&)>& change);

    // Members ----------------------------------------------------------------
    qint64 memberCount() const { return m_members.count(); }
    MemberRecord readMember(qint32 recordNumber) const;
    FileError writeMember(qint32 recordNumber, const MemberRecord& member);
    struct FoundMember
    {
        qint32 recordNumber = 0;
        MemberRecord record;
    };
    std::optional<FoundMember> findMemberByCode(qint16 code) const;
    // Appends a member and enters it in both indexes; returns its record number, 0 on failure.
    qint32 addMember(const MemberRecord& member, FileError* error = nullptr);
    FileError rewriteMember(qint32 recordNumber, const MemberRecord& member, const QString& oldLastName,
                            qint16 oldCode);
    void buildMemberIndexes();
    const CodeIndex& codeIndex() const { return m_codeIndex; }
    const NameIndex& nameIndex() const { return m_nameIndex; }

    // Bookings ---------------------------------------------------------------
    RecordFile& teeFile(int course) { return m_tee[slot(course)]; }
    qint64 teeCount(int course) const { return m_tee[slot(course)].count(); }
    const TeeIndex& teeIndex(int course) const { return m_teeIndex[slot(course)]; }
    void buildTeeIndex(int course);
    // Takes into the index the records another workstation appended since the
    // index was built (or rebuilds it when the file shrank). True when it changed.
    bool refreshTeeIndex(int course);
    TeeTimeRecord readBooking(int course, qint32 recordNumber) const;
    qint32 appendBooking(int course, const TeeTimeRecord& booking, FileError* error = nullptr);
    // The same for a caller that already holds the file's lock (check-then-append).
    qint32 appendBookingLocked(int course, const TeeTimeRecord& booking, FileError* error = nullptr);
    FileError rewriteBooking(int course, qint32 recordNumber, const TeeTimeRecord& booking);
    // Record numbers of a day's bookings (cancelled ones included) in index order.
    std::vector<qint32> bookingsOfDay(int course, qint32 day) const;

    // Restricted times and carts ----------------------------------------------
    qint64 restrictionCount(int course) const { return m_restrictions[slot(course)].count(); }
    RestrictionRecord readRestriction(int course, qint32 recordNumber) const;
    // The record of a date: the first in file order with that day; none for day <= 0.
    std::optional<std::pair<qint32, RestrictionRecord>> findRestrictionOfDay(int course, qint32 day) const;
    RecordFile& cartFile() { return m_carts; }
    CartRecord readCarts() const;
    FileError writeCarts(const CartRecord& record);

private:
    static std::size_t slot(int course) { return course == 2 ? 1 : 0; }
    void takeInMembers(qint64 fromRecord);

    QString m_programDirectory;
    QString m_dataDirectory;
    SettingsRecord m_settings;
    RecordFile m_settingsFile;
    RecordFile m_members;
    std::array<RecordFile, 2> m_tee;
    std::array<RecordFile, 2> m_restrictions;
    RecordFile m_carts;
    CodeIndex m_codeIndex;
    NameIndex m_nameIndex;
    std::array<TeeIndex, 2> m_teeIndex;
};
