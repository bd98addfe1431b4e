/*
 * Tests saveMember against a real member file that TestClub writes with three records: the guest
 * entry 999 at record 1, BROWN 345 at record 2 and BRODIE 346 at record 3. Each test builds its
 * own Club, whose FileSet opens that folder and whose save hands over the seeded random source, so
 * drawn codes repeat from run to run. Refusal tests check the message and the box it points at,
 * then compare the file size and BROWN's raw bytes to prove nothing was written. Two-workstation
 * tests open a second FileSet on the same folder, change the file through it, and then save
 * through the first, whose index is now out of date.
 */
#include "data/fileset.h"
#include "data/randomsource.h"
#include "members/membersave.h"
#include "support/testfiles.h"

#include <QFileInfo>
#include <QTest>

namespace {

// Codes of the two ordinary members. The guest entry takes 999, which the rows below show is in
// use like any other code.
constexpr qint16 kBrown = 345;
constexpr qint16 kBrodie = 346;

// The club of the membership screen's tests: the guest entry, BROWN with 12
// reservations made, and BRODIE.
struct Club
{
    // Settings are written first, then the members in the order that fixes their record numbers,
    // so a new member lands at record 4. The random source is seeded after open, so each test
    // draws the same codes.
    explicit Club(CodeSelection selection = CodeSelection::Drawn)
    {
        SettingsRecord s;
        s.codeSelection.set(selection);
        s.codeDigits = 3;
        s.guestNumber = 999;
        folder.writeSettings(s);
        folder.appendMember(TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5));
        MemberRecord brown = TestClub::member(kBrown, QStringLiteral("BROWN"), QStringLiteral("ANN"), 1);
        // A count the form never carries, so edits can show they keep what is already in the
        // record.
        brown.reservationsMade = 12;
        brown.street = QStringLiteral("1 MAIN ST");
        folder.appendMember(brown);
        folder.appendMember(TestClub::member(kBrodie, QStringLiteral("BRODIE"), QStringLiteral("BOB")));
        // Opening comes after every append, so the indexes of files hold all three members.
        folder.open(files);
        seedRandomSource(11);
    }

    MemberSaveAnswer save(const MemberForm& form, const MemberTarget& target)
    {
        return saveMember(files, form, target, randomSource());
    }
    // Length of the member file in bytes. An unchanged size means no record was appended.
    qint64 size() const { return QFileInfo(folder.filePath(FileSet::kMembersFile)).size(); }

    TestClub folder;
    FileSet files;
};

// Only code and last name are set. Every other field keeps its default, which is why an edit made
// with this form empties BROWN's first name.
MemberForm formOf(const QString& code, const QString& lastName)
{
    MemberForm form;
    form.code = code;
    form.lastName = lastName;
    return form;
}

// The default mode adds. proposedCode stays 0 unless a test passes the code the screen would have
// drawn, as the drawn-code test does with 500.
MemberTarget adding(qint16 proposed = 0)
{
    MemberTarget target;
    target.proposedCode = proposed;
    return target;
}

// codeAsChosen is the code the member had when picked from the list. Passing 0 means nobody was
// chosen, and that save is refused.
MemberTarget editing(qint16 codeAsChosen)
{
    MemberTarget target;
    target.mode = MemberTarget::Mode::Edit;
    target.codeAsChosen = codeAsChosen;
    return target;
}

} // namespace

// Lets MemberBox serve as a QTest data column in the rows below.
Q_DECLARE_METATYPE(MemberBox)

// The membership save: its refusals, and what it writes when two workstations
// work on the member file at once.
class TestMemberSave : public QObject
{
    Q_OBJECT

private slots:
    // The rows fix the order of the checks: with both fields empty the name is asked for first.
    // Codes are bounded by 100 and 32767, the largest qint16. In edit mode 346 is BRODIE's and 999
    // the guest entry's, so BROWN can take neither.
    void refusalsWriteNothing_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QString>("message");
        QTest::addColumn<MemberBox>("box");
        QTest::newRow("no name") << false << "500"
                                 << "  "
                                 << "Enter a Member Name!" << MemberBox::None;
        QTest::newRow("no code") << false << ""
                                 << "COX"
                                 << "Enter a Member Code!" << MemberBox::None;
        QTest::newRow("name before code") << false << ""
                                          << ""
                                          << "Enter a Member Name!" << MemberBox::None;
        QTest::newRow("code below 100") << false << "99"
                                        << "COX"
                                        << "Number must be 100 or over" << MemberBox::Code;
        QTest::newRow("code beyond the field") << false << "32768"
                                               << "COX"
                                               << "Number must be 32767 or under" << MemberBox::Code;
        QTest::newRow("typed code in use") << false << "346"
                                           << "COX"
                                           << "Number in Use!" << MemberBox::Code;
        QTest::newRow("edit: another member's code") << true << "346"
                                                     << "BROWN"
                                                     << "Number in Use!" << MemberBox::Code;
        QTest::newRow("edit: the guest entry's code") << true << "999"
                                                      << "BROWN"
                                                      << "Number in Use!" << MemberBox::Code;
    }
    void refusalsWriteNothing()
    {
        QFETCH(bool, edit);
        QFETCH(QString, code);
        QFETCH(QString, lastName);
        QFETCH(QString, message);
        QFETCH(MemberBox, box);
        Club club;
        // Record 2 is BROWN, the record an edit in these rows would overwrite, so its bytes must
        // match afterwards.
        const QByteArray before = readRecordOf(club.files.memberFile(), 2);
        const qint64 size = club.size();
        // Edit rows target BROWN through kBrown, and add rows propose no code.
        const MemberSaveAnswer answer = club.save(formOf(code, lastName), edit ? editing(kBrown) : adding());
        QVERIFY(answer.isRefused());
        QCOMPARE(answer.refusal->message, message);
        QCOMPARE(answer.refusal->box, box);
        QCOMPARE(club.size(), size);
        QCOMPARE(readRecordOf(club.files.memberFile(), 2), before);
    }

    void editBeforeAnyChoiceIsRefused()
    {
        Club club;
        // editing(0) stands for an edit with no member picked from the list.
        const MemberSaveAnswer answer = club.save(formOf(u"345"_qs, u"BROWN"_qs), editing(0));
        QVERIFY(answer.isRefused());
        QCOMPARE(answer.refusal->message, QStringLiteral("Choose a member from the list before saving."));
        QCOMPARE(answer.refusal->box, MemberBox::Lookup);
    }

    // A new member: every field cleared, then the form's; the indexes know it.
    void addWritesANewRecord()
    {
        // Typed codes let the form carry 1234, four digits although codeDigits is 3.
        Club club(CodeSelection::Typed);
        // The leading spaces are dropped and the name is padded to its fixed width: "PALMER" plus
        // nine blanks, 15 characters.
        MemberForm form = formOf(u"1234"_qs, u"  PALMER"_qs);
        form.firstName = QStringLiteral("ARNOLD");
        form.email = QStringLiteral("  arnie@example.com ");
        form.memberClass = 3;
        const MemberSaveAnswer answer = club.save(form, adding());
        QVERIFY(answer.isDone());
        // Three records already, so the new member is the fourth.
        QCOMPARE(answer.effects.recordNumber, 4);
        const MemberRecord saved = readMemberOf(club.files, 4);
        QCOMPARE(saved.lastName, QStringLiteral("PALMER         "));
        QCOMPARE(saved.email.trimmed(), QStringLiteral("arnie@example.com"));
        QCOMPARE(saved.memberClass, qint16(3));
        QCOMPARE(saved.memberCode, qint16(1234));
        QCOMPARE(saved.reservationsMade, qint16(0));
        // The eight bytes at offset 387 of the raw record must be blanks, not anything left from
        // before.
        QCOMPARE(saved.raw.mid(387, 8), QByteArray(8, ' ')); // reserved text cleared
        // The code index finds the new member without reopening the file.
        QCOMPARE(club.files.findMemberByCode(1234)->recordNumber, 4);
    }

    // The code the program drew was given away at another workstation before
    // the save: another is drawn, and both members have a code of their own.
    void drawnCodeTakenMeanwhileIsDrawnAgain()
    {
        Club club;
        // A second FileSet on the same folder plays another workstation. Its add returns record 4,
        // taking code 500 before this desk saves.
        FileSet office;
        club.folder.open(office);
        QCOMPARE(addMemberOf(office, TestClub::member(500, QStringLiteral("OFFICE"))), 4);
        // This desk still proposes 500, the code it drew earlier. The save draws again, stays
        // within the three-digit range and writes record 5.
        const MemberSaveAnswer answer = club.save(formOf(u"500"_qs, u"DESK"_qs), adding(500));
        QVERIFY(answer.isDone());
        QVERIFY(answer.effects.member.memberCode != 500);
        QVERIFY(answer.effects.member.memberCode >= 100 && answer.effects.member.memberCode <= 999);
        QCOMPARE(readMemberOf(club.files, 5).memberCode, answer.effects.member.memberCode);
        // The other workstation's member keeps 500.
        QCOMPARE(club.files.findMemberByCode(500)->record.lastName.trimmed(), QStringLiteral("OFFICE"));
    }

    // A code changed at another workstation is in use here, though this
    // workstation's index still has the old one.
    void codeChangedElsewhereIsInUse()
    {
        Club club;
        FileSet office;
        club.folder.open(office);
        MemberForm brown = formOf(u"678"_qs, u"BROWN"_qs);
        // Through the office, BROWN's record 2 now has code 678, while the club's index still maps
        // 345 to it.
        QVERIFY(saveMember(office, brown, editing(kBrown), randomSource()).isDone());
        const MemberSaveAnswer answer = club.save(formOf(u"678"_qs, u"COX"_qs), adding());
        QVERIFY(answer.isRefused());
        QCOMPARE(answer.refusal->message, QStringLiteral("Number in Use!"));
        // The refused save has brought the club's index up to date: 345 is gone and 678 points at
        // record 2.
        QVERIFY(!club.files.findMemberByCode(kBrown));
        QCOMPARE(club.files.findMemberByCode(678)->recordNumber, 2);
    }

    // The edit writes the form's fields over the record as the file holds it
    // now: reservations another desk counted meanwhile stay.
    void editKeepsWhatTheFormDoesNotHold()
    {
        Club club;
        FileSet desk;
        club.folder.open(desk);
        // Another desk counts one reservation for BROWN, making 13 in the file. The call returns
        // no error value on success.
        QVERIFY(!desk.countReservation(kBrown, 1));
        MemberForm form = formOf(u"777"_qs, u"SMITH"_qs);
        form.street = QStringLiteral("2 HIGH ST");
        form.memberClass = 1;
        const MemberSaveAnswer answer = club.save(form, editing(kBrown));
        QVERIFY(answer.isDone());
        QCOMPARE(answer.effects.recordNumber, 2);
        const MemberRecord saved = readMemberOf(club.files, 2);
        // 12 plus the one counted at the other desk. The edit rewrote only the form's fields over
        // the record as read at save time.
        QCOMPARE(saved.reservationsMade, qint16(13));
        QCOMPARE(saved.street.trimmed(), QStringLiteral("2 HIGH ST"));
        QCOMPARE(saved.firstName.trimmed(), QString()); // the form's, emptied
        QCOMPARE(saved.memberCode, qint16(777));
        QVERIFY(!club.files.findMemberByCode(kBrown));
        QCOMPARE(club.files.findMemberByCode(777)->record.lastName.trimmed(), QStringLiteral("SMITH"));
        // Its own code again is no code in use.
        QVERIFY(club.save(form, editing(777)).isDone());
    }

    // The member chosen was given another code elsewhere since: nothing is
    // written over whoever holds the record now.
    void memberChangedElsewhereIsChosenAgain()
    {
        Club club;
        FileSet office;
        club.folder.open(office);
        // The office renumbers BROWN to 888, so no member holds 345 when this desk saves with 345
        // as its choice.
        QVERIFY(saveMember(office, formOf(u"888"_qs, u"BROWN"_qs), editing(kBrown), randomSource()).isDone());
        const QByteArray before = readRecordOf(club.files.memberFile(), 2);
        const MemberSaveAnswer answer = club.save(formOf(u"345"_qs, u"BROWNE"_qs), editing(kBrown));
        QVERIFY(answer.isRefused());
        QCOMPARE(answer.refusal->message,
                 QStringLiteral("Member 345 is no longer in the member file. Choose the member again."));
        QCOMPARE(answer.refusal->box, MemberBox::Lookup);
        // Record 2 now belongs to the renumbered member and stays byte for byte as it was.
        QCOMPARE(readRecordOf(club.files.memberFile(), 2), before);
    }

    // A member file that cannot be locked is not written.
    void refusedLockWritesNothing()
    {
        Club club;
        const qint64 size = club.size();
        const QByteArray before = readRecordOf(club.files.memberFile(), 2);
        // Every lock on a RecordFile fails while this flag is set.
        RecordFile::faults().failLocks = true;
        const MemberSaveAnswer added = club.save(formOf(u"500"_qs, u"COX"_qs), adding());
        const MemberSaveAnswer edited = club.save(formOf(u"345"_qs, u"SMITH"_qs), editing(kBrown));
        // Reset before any QCOMPARE: a failed comparison returns from the test, and the flag would
        // stay set for the tests after it.
        RecordFile::faults() = {};
        QCOMPARE(added.error.kind, FileError::Kind::LockFailed);
        QCOMPARE(edited.error.kind, FileError::Kind::LockFailed);
        QCOMPARE(club.size(), size);
        QCOMPARE(readRecordOf(club.files.memberFile(), 2), before);
    }
};

// No widgets are made, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestMemberSave)
#include "tst_membersave.moc"
