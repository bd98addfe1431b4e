#pragma once

#include "data/fileset.h"
#include "data/records.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// Helpers shared by the tests: byte builders that put values at literal
// offsets (independent of the record codec), and a club folder on disk.
namespace TestBytes {
void putI16(QByteArray& b, int offset, qint16 v);
void putI32(QByteArray& b, int offset, qint32 v);
void putF32(QByteArray& b, int offset, float v);
// Latin-1 text, blank-filled to `width`.
void putText(QByteArray& b, int offset, int width, const char* text);
} // namespace TestBytes

// Reads for a test's own checks: a read error fails the test.
TeeTimeRecord readBookingOf(const FileSet& files, int course, qint32 recordNumber);
MemberRecord readMemberOf(const FileSet& files, qint32 recordNumber);
CartRecord readCartsOf(FileSet& files);
QByteArray readRecordOf(const RecordFile& file, qint64 recordNumber);
// A whole file's bytes, as a test looks at a file the program wrote; empty
// when there is no such file.
QByteArray fileBytes(const QString& path);
// Writes for a test's own setting up: an error fails the test; 0 then.
qint32 appendBookingOf(FileSet& files, int course, const TeeTimeRecord& booking);
qint32 addMemberOf(FileSet& files, const MemberRecord& member);
std::optional<RestrictionRecord> eventOf(FileSet& files, int course, qint32 day);

// `path` as another workstation reaches it. Where the tests run on a file
// server stand-in mounted twice (BRINDLEE_OTHER_WORKSTATION is "FIRST=SECOND",
// two mount points of one folder, and the temporary folder is on FIRST), a
// path under FIRST is the same path under SECOND; elsewhere it is `path`.
QString asOtherWorkstation(const QString& path);

// A fresh program folder in a temporary directory, with helpers to write
// records straight into its files before the file set opens them.
class TestClub
{
public:
    TestClub();
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }

    // Writes the settings record (the file set's settings file).
    void writeSettings(const SettingsRecord& settings);
    void appendMember(const MemberRecord& member);
    void appendBooking(int course, const TeeTimeRecord& booking);
    void appendRestriction(int course, const RestrictionRecord& record);

    // Opens the file set of this folder; fails the test on an error.
    void open(FileSet& files) const;

    static MemberRecord member(qint16 code, const QString& lastName, const QString& firstName = QString(),
                               qint16 memberClass = 0);
    // A course open 06:00 to 17:59 every 7.5 minutes, times in order every day,
    // twosomes, singles with threesomes and carts (20 of them) allowed.
    static CourseSettings standardCourse();
    static TeeTimeRecord booking(qint32 day, int teeTime, int players, qint16 memberCode = 999,
                                 const QString& name1 = QString());

private:
    void appendBytes(const QString& name, const QByteArray& bytes);
    QTemporaryDir m_dir;
};

// The club the booking tests book in: the guest entry and three members of
// three classes; both courses open 06:00-17:59 every 7.5 minutes, times in
// order, twosomes, singles with threesomes and 20 carts allowed. Tests change
// `settings` and `members`, add records to `folder`, then open.
class ClubFixture
{
public:
    static constexpr qint16 kGuest = 999;
    static constexpr qint16 kPalmer = 250;    // men (class 0)
    static constexpr qint16 kSorenstam = 260; // ladies (class 1)
    static constexpr qint16 kNicklaus = 270;  // seniors (class 3)

    explicit ClubFixture(EntryMode entryMode = EntryMode::Operator);

    // Writes the settings and the members into the folder.
    void write();
    // Writes them and opens the file set; fails the test on an error.
    FileSet& open();

    TestClub folder;
    SettingsRecord settings;
    // Written in this order when the folder is first written.
    QList<MemberRecord> members;
    FileSet files;

private:
    bool m_written = false;
};
