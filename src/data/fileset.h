#pragma once

#include "data/fileerror.h"
#include "data/filesetnotices.h"
#include "data/indexes.h"
#include "data/recordfile.h"
#include "data/records.h"
#include "data/savedteeorder.h"

#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// The open set of data files with the settings held in memory and the indexes
// of members and bookings. One per process; every screen works through it.
//
// Several workstations share the data folder. What one of them appends is
// taken into this one's indexes when it next refreshes them; a file another
// workstation replaced (a purge, a restore) is opened again when noticed; every
// read-modify-write of a shared record happens under the file's lock on a
// fresh read.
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

    // Read-only opens nothing for writing and creates no file: a folder without
    // the data files is an error, not a new club (for the admin tool).
    enum class Access { ReadWrite, ReadOnly };

    // Opens the whole set. The program directory holds the settings file; the
    // data directory comes from the settings. Stops at the first failure and
    // returns it; files opened before it stay open.
    [[nodiscard]] FileError openFileSet(const QString& programDirectory, Access access = Access::ReadWrite);
    void closeAll();
    bool isReadOnly() const { return m_access == Access::ReadOnly; }

    // Where the screens hear that the settings changed or the files were opened again.
    FileSetNotices& notices() { return m_notices; }

    QString programDirectory() const { return m_programDirectory; }
    QString dataFilePath(const QString& fileName) const;
    // The data directory named by a stored host directory; empty means the program directory.
    static QString dataDirectoryOf(const QString& hostDirectory);

    // Settings ---------------------------------------------------------------
    SettingsRecord& settings() { return m_settings; }
    const SettingsRecord& settings() const { return m_settings; }
    // Replaces the in-memory settings with the file's record.
    [[nodiscard]] FileError rereadSettings();
    // Changes the settings record as one step across workstations: under the
    // file's lock the record is read afresh, changed and written, so fields
    // another workstation wrote meanwhile are kept. `change` touches only the
    // fields its caller owns.
    [[nodiscard]] FileError updateSettings(const std::function<void(SettingsRecord&)>& change);

    // Members ----------------------------------------------------------------
    qint64 memberCount() const { return m_members.count(); }
    RecordFile& memberFile() { return m_members; }
    [[nodiscard]] FileError readMember(qint32 recordNumber, MemberRecord& member) const;
    struct FoundMember
    {
        qint32 recordNumber = 0;
        MemberRecord record;
    };
    // The outcome of a search by code: found or not, or the record could not be read.
    struct [[nodiscard]] MemberSearch
    {
        std::optional<FoundMember> member;
        FileError error;
        explicit operator bool() const { return member.has_value(); }
        const FoundMember* operator->() const { return &*member; }
        const FoundMember& operator*() const { return *member; }
    };
    // Finds a member by code through the code index. A record that no longer
    // holds the code (changed at another workstation since the index was
    // built) is not the member: the code is then not found.
    MemberSearch findMemberByCode(qint16 code) const;
    // Reads every member into the code and name indexes afresh, from the
    // file now under the name (one another workstation replaced is opened again).
    [[nodiscard]] FileError buildMemberIndexes();
    // Brings the indexes up to what the member file holds, so members other
    // workstations added or changed (a new code, a new name) are found. A
    // file written since they were built (or whose stamp is too young to
    // tell) is read again; they are built again when a code, a name or the
    // count changed, or the file was replaced.
    [[nodiscard]] FileError refreshMembers();
    // Makes sure the member with `code` is found as the file holds it now,
    // reading no more than that member's record when nothing concerning it
    // changed: for a step that looks up that one member only (a member booking
    // from home). Anything else takes in the whole file as refreshMembers().
    [[nodiscard]] FileError refreshMemberOfCode(qint16 code);
    struct [[nodiscard]] AddedMember
    {
        qint32 recordNumber = 0;
        bool codeInUse = false; // another workstation gave the code away meanwhile
        FileError error;
    };
    // Appends a member, under the member file's lock on an index fresh from
    // the file; a code another member holds is not added.
    AddedMember addMember(const MemberRecord& member);
    // Writes a member's record in place and keeps the indexes true. The caller
    // holds the member file's lock, read the record afresh under it and
    // checked a changed code against an index built under it.
    [[nodiscard]] FileError rewriteMember(qint32 recordNumber, const MemberRecord& member);
    // Adds `delta` to the reservations a member made, on a fresh read under the
    // member file's lock. The guest entry and codes no member has are left alone.
    [[nodiscard]] FileError countReservation(qint16 code, int delta);
    // Sets every member's reservations made to 0, on a fresh read of each
    // record under the member file's lock; the other bytes stay as read.
    [[nodiscard]] FileError resetReservationCounts();
    const CodeIndex& codeIndex() const { return m_codeIndex; }
    const NameIndex& nameIndex() const { return m_nameIndex; }
    // The names and code of member record n as the index last read or wrote
    // them (nullptr when it has none): what a lookup line shows.
    const MemberNames* memberNames(qint32 recordNumber) const;

    // Bookings ---------------------------------------------------------------
    RecordFile& teeFile(int course) { return m_tee[slot(course)]; }
    qint64 teeCount(int course) const { return m_tee[slot(course)].count(); }
    const TeeIndex& teeIndex(int course) const { return m_teeIndex[slot(course)]; }
    // Where the booking indexes' orders are kept between opens; set before
    // the open (the user's cache folder unless set).
    void setSavedTeeOrder(SavedTeeOrder savedOrder) { m_savedTeeOrder = std::move(savedOrder); }
    // Reads every booking of a course into its index afresh.
    [[nodiscard]] FileError buildTeeIndex(int course);
    // Takes into the index the records another workstation appended since the
    // index was built; starts again when the file shrank or was replaced.
    [[nodiscard]] FileError refreshTeeIndex(int course);
    [[nodiscard]] FileError readBooking(int course, qint32 recordNumber, TeeTimeRecord& booking) const;
    // Appends under the file's lock (the caller may hold it already) and enters
    // the record in the index; `recordNumber` is the record written.
    [[nodiscard]] FileError appendBooking(int course, const TeeTimeRecord& booking, qint32& recordNumber);
    [[nodiscard]] FileError rewriteBooking(int course, qint32 recordNumber, const TeeTimeRecord& booking);
    // Record numbers of a day's bookings (cancelled ones included) in index order.
    std::vector<qint32> bookingsOfDay(int course, qint32 day) const;
    // A day's bookings as the file holds them, cancelled ones included, in
    // index order. Files are in the order bookings were made, so a day's
    // records lie close together: they come in with a few large reads.
    struct DayBooking
    {
        qint32 recordNumber = 0;
        TeeTimeRecord booking;
    };
    struct DayBookings
    {
        std::vector<DayBooking> bookings;
        RecordFile::Runs read; // the bytes they were read from
    };
    // What a cancelled booking of the day is decoded into. The sheet's rules
    // and the booking checks only count cancelled bookings; a day booked and
    // cancelled many times over would otherwise cost the names of each.
    enum class CancelledBookings {
        Whole,     // every field, as an active booking
        MarksOnly, // numbers and marks only (texts and raw bytes empty): never written back
    };
    // A record the index names and the file no longer holds is an error
    // (FileError::BadRecordNumber): the file was rewritten elsewhere.
    [[nodiscard]] FileError readBookingsOfDay(int course, qint32 day, DayBookings& bookings,
                                              CancelledBookings cancelled = CancelledBookings::Whole) const;
    // Writes back the bookings `changed` (positions in day.bookings) as they
    // now stand, under one lock with one flush. The caller has held the
    // booking file's lock since it read the day, so every other record
    // written along with them is still what the file holds.
    [[nodiscard]] FileError rewriteBookingsOfDay(int course, DayBookings& day,
                                                 const std::vector<std::size_t>& changed);
    // Which booking file a record number belongs to: it changes when another
    // workstation replaced the file (a purge renumbers the bookings).
    quint64 teeFileGeneration(int course) const { return m_tee[slot(course)].generation(); }

    // What a course's sheet is built from, as the files stand now: its bookings,
    // its events and the settings. A sheet built under another stamp is stale.
    struct SheetStamp
    {
        RecordFile::Stamp bookings;
        RecordFile::Stamp events;
        RecordFile::Stamp settings;
        bool operator==(const SheetStamp&) const = default;
    };
    SheetStamp sheetStamp(int course) const;

    // Restricted times and carts ----------------------------------------------
    qint64 restrictionCount(int course) const { return m_restrictions[slot(course)].count(); }
    RecordFile& restrictionFile(int course) { return m_restrictions[slot(course)]; }
    [[nodiscard]] FileError readRestriction(int course, qint32 recordNumber, RestrictionRecord& record) const;
    // The record of a date: the first in file order with that day; none for day <= 0.
    struct RestrictionOfDay
    {
        qint32 recordNumber = 0;
        RestrictionRecord record;
    };
    [[nodiscard]] FileError findRestrictionOfDay(int course, qint32 day,
                                                 std::optional<RestrictionOfDay>& found);
    // Calls visit(recordNumber, record) for every record of a course's
    // restricted-time file as it stands now, read in bulk.
    [[nodiscard]] FileError
    forEachRestriction(int course, const std::function<void(qint32, const RestrictionRecord&)>& visit);
    // Appends the record of a new date under the file's lock (the caller may
    // hold it already); `recordNumber` is the record written. A file already
    // holding as many records as the program can count takes no more.
    [[nodiscard]] FileError appendRestriction(int course, const RestrictionRecord& record,
                                              qint32& recordNumber);
    [[nodiscard]] FileError rewriteRestriction(int course, qint32 recordNumber,
                                               const RestrictionRecord& record);
    // Writes a date's record: in place over `found`, the date's record as the
    // caller found it under the file's lock, or appended when it had none.
    [[nodiscard]] FileError writeRestrictionOfDay(int course, const std::optional<RestrictionOfDay>& found,
                                                  const RestrictionRecord& record);
    RecordFile& cartFile() { return m_carts; }
    // Reads the cart record of the file the name names now.
    [[nodiscard]] FileError readCarts(CartRecord& carts);
    [[nodiscard]] FileError writeCarts(const CartRecord& carts);

private:
    static std::size_t slot(int course) { return course == 2 ? 1 : 0; }
    [[nodiscard]] FileError writeSettings();
    [[nodiscard]] FileError replaceSettingsFile(const QByteArray& record);
    [[nodiscard]] FileError openDataFile(RecordFile& file, const QString& name, int length);
    [[nodiscard]] FileError createGuestMember();
    // Follows a replacement of `file`; `reopened` tells whether another file
    // is open than when this was last asked. `count` and `stamp` (optional)
    // receive the records and the stamp of the file now open.
    [[nodiscard]] FileError reopenIfReplaced(RecordFile& file, bool& reopened, qint64* count = nullptr,
                                             RecordFile::Stamp* stamp = nullptr);
    quint64& seenGeneration(const RecordFile& file);
    void noteMemberNames(qint32 recordNumber, const char* recordBytes);
    // Builds the code and name indexes from the names noted, as a build from
    // the file would.
    void indexMemberNames();
    // Reads the member file of `count` records, written since the indexes
    // were built, and builds them again only if a code, a name or the count
    // changed; `stamp` is the file's, taken before the read.
    [[nodiscard]] FileError takeInMemberChanges(qint64 count, const RecordFile::Stamp& stamp);
    // refreshMemberOfCode(), and the member with `code` as found then: the
    // record read to tell whether anything changed is the one returned.
    MemberSearch freshMemberOfCode(qint16 code);
    // Adds records from..count of a course's booking file to its index;
    // loadTeeIndex sorts them in as well.
    [[nodiscard]] FileError readTeeEntries(int course, qint64 from, qint64 count);
    [[nodiscard]] FileError loadTeeIndex(int course, qint64 from, qint64 count);
    // Sorts a course's index just read whole from its file, or takes the
    // order saved when the file last had the same days.
    void sortFreshTeeIndex(int course);
    std::optional<qint32> recordOfCode(qint16 code) const;

    Access m_access = Access::ReadWrite;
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
    // The member file as the indexes were built from it; a stamp taken too
    // soon after a write cannot tell a later write in the same tick, so the
    // indexes are then built again at the next refresh.
    RecordFile::Stamp m_membersStamp;
    bool m_membersStampSettled = false;
    std::vector<MemberNames> m_memberNames; // by record number - 1
    std::array<TeeIndex, 2> m_teeIndex;
    SavedTeeOrder m_savedTeeOrder;
    // The generation of each file the last time this set looked at it, in the
    // order settings, members, bookings 1 and 2, events 1 and 2, carts.
    std::array<quint64, 7> m_seenGenerations{};
    FileSetNotices m_notices;
};
