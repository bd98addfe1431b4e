/*
 * Tests the member lookup against a shared club of seven members plus private clubs built in
 * single slots. It checks the lookup line layout, searches by code and by name, and the codes
 * proposed and checked for new members. QTest runs initTestCase first, and it appends the seven
 * members and opens m_files once, so every later slot reads the same file set. Settings that
 * proposedCodes writes into m_files stay set for the slots after it.
 */
#include "data/conventions.h"
#include "data/cp1252.h"
#include "data/fileset.h"
#include "members/membercodes.h"
#include "members/memberlookup.h"
#include "support/testfiles.h"

#include <QRandomGenerator>
#include <QTest>

class TestMemberLookup : public QObject
{
    Q_OBJECT

private:
    // Holds the seven members that initTestCase appends; their append order fixes their record
    // numbers, 1 to 7.
    TestClub m_club;
    // Opened on m_club by initTestCase and shared by every slot that does not build its own club.
    FileSet m_files;

    // Cuts each result line down to its first blank-delimited word and the code read back from it,
    // so "ANDERSON BETH … 120" becomes "ANDERSON/120".
    QStringList namesOf(const MemberLookupResult& r)
    {
        QStringList names;
        for (const QString& line : r.lines)
            names << line.section(u' ', 0, 0) + u'/' + QString::number(codeOfLookupLine(line));
        return names;
    }

private slots:
    void initTestCase()
    {
        m_club.appendMember(TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5));
        m_club.appendMember(TestClub::member(310, QStringLiteral("SMITHSON"), QStringLiteral("AL")));
        m_club.appendMember(TestClub::member(120, QStringLiteral("ANDERSON"), QStringLiteral("BETH")));
        m_club.appendMember(TestClub::member(4711, QStringLiteral("SMITHERS"), QStringLiteral("CARL")));
        m_club.appendMember(TestClub::member(130, QStringLiteral("ANDERSEN"), QStringLiteral("DORA")));
        m_club.appendMember(TestClub::member(140, QStringLiteral("AB"), QStringLiteral("ED")));
        m_club.appendMember(TestClub::member(150, QStringLiteral("SMITH"), QStringLiteral("FAY")));
        // Opened only after all seven appends, so the indexes cover every member.
        m_club.open(m_files);
    }

    void lineFormat()
    {
        const QString line =
            memberLookupLine(TestClub::member(120, QStringLiteral("ANDERSON"), QStringLiteral("BETH")));
        // The last name and first name fill 21 places ("ANDERSON BETH" plus 8 blanks), 50 blanks
        // follow, and the code closes the line as " 120".
        QCOMPARE(line, QStringLiteral("ANDERSON BETH        ") + QString(50, u' ') + QStringLiteral(" 120"));
        QCOMPARE(codeOfLookupLine(line), 120);
        // A five-digit code, wider than the four places that 120 fills, must still be read back
        // whole.
        QCOMPARE(codeOfLookupLine(memberLookupLine(TestClub::member(32000, QStringLiteral("X")))), 32000);
    }

    void searches_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        QTest::addColumn<int>("selected");
        QTest::addColumn<bool>("beep");
        // Rows where a known code is typed select entry 0 without a beep. Rows where an unknown
        // code is typed select -1 and beep. Name rows select -1 and never beep.
        QTest::newRow("code") << "4711" << QStringList{"SMITHERS/4711"} << 0 << false;
        QTest::newRow("code with blanks") << " 130 " << QStringList{"ANDERSEN/130"} << 0 << false;
        QTest::newRow("unknown code") << "555" << QStringList{} << -1 << true;
        QTest::newRow("code beyond any member") << "99999" << QStringList{} << -1 << true;
        QTest::newRow("shared key, index order")
            << "AND" << QStringList{"ANDERSEN/130", "ANDERSON/120"} << -1 << false;
        // Only five letters of the typed text count, so "SMITHSON" acts as "SMITH" and also finds
        // SMITH itself, in index order.
        QTest::newRow("cut to five letters")
            << "SMITHSON" << QStringList{"SMITHERS/4711", "SMITHSON/310", "SMITH/150"} << -1 << false;
        // AB's key is shorter than "ABC", so "ABC" is not a prefix of it.
        QTest::newRow("shorter name never matches") << "ABC" << QStringList{} << -1 << false;
        QTest::newRow("short name") << "AB" << QStringList{"AB/140"} << -1 << false;
        QTest::newRow("case matters") << "and" << QStringList{} << -1 << false;
        QTest::newRow("negative number") << "-5" << QStringList{} << -1 << false;
        QTest::newRow("zero searches names") << "0" << QStringList{} << -1 << false;
    }
    void searches()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        QFETCH(int, selected);
        QFETCH(bool, beep);
        const MemberLookupResult r = memberLookup(m_files, text);
        QCOMPARE(namesOf(r), found);
        QCOMPARE(r.selected, selected);
        QCOMPARE(r.beep, beep);
    }

    void everyoneInKeyOrder()
    {
        // "XX" is the text that lists the whole index, as the reference visit below also treats
        // it.
        const MemberLookupResult r = memberLookup(m_files, QStringLiteral("XX"));
        // Equal keys come in the order the index sort's gap passes leave them
        // (worked through by hand for the seven records above).
        QCOMPARE(namesOf(r), (QStringList{"AB/140", "ANDERSEN/130", "ANDERSON/120", "GUESTS/999",
                                          "SMITHERS/4711", "SMITHSON/310", "SMITH/150"}));
    }

    // The name search finds its members by binary search on the name index:
    // what it lists is exactly what a visit of the whole index lists, with the
    // lines the member records make, for any text typed. Names here begin
    // with blanks, hold zero bytes and letters beyond ASCII, share their first
    // letters or are shorter than what is typed.
    void nameSearchListsWhatAWholeVisitLists()
    {
        // A private club, so the 300 random members never reach m_files.
        TestClub club;
        // The fixed seed makes the same names and typed texts on every run.
        QRandomGenerator rng(61);
        const QStringList stems = {u"SMITH"_qs,      u"SMYTHE"_qs, u"SM"_qs,      u" SMALL"_qs,
                                   u"  SMOOT"_qs,    u"O'NEIL"_qs, u"VAN DER"_qs, u"\u0160KODA"_qs,
                                   u"\u00C4BELS"_qs, u"ZED"_qs,    u"A"_qs,       u"AB"_qs,
                                   u"ABBOTT"_qs};
        for (int i = 0; i < 300; ++i) {
            QString last = stems[rng.bounded(int(stems.size()))];
            // About one name in three gets an extra letter, which makes longer names that share a
            // stem.
            if (rng.bounded(3) == 0)
                last += QChar(u'A' + rng.bounded(26));
            // Codes run from 1000 to 1299, one per member, so no two collide.
            MemberRecord member = TestClub::member(static_cast<qint16>(1000 + i), last, u"ANN"_qs);
            if (rng.bounded(10) == 0)
                member.firstName = QString(3, QChar(u'\0')) + u"BO"_qs; // zero bytes as stored
            club.appendMember(member);
        }
        // A name stored with zero bytes after it instead of blanks.
        QByteArray zeros = RecordCodec::encode(TestClub::member(1400, u"SMI"_qs, u"ZOE"_qs));
        // Overwrites the 12 bytes after "SMI" in the encoded last name with zeros, then decodes
        // the record back.
        zeros.replace(MemberRecord::kLastNameOffset + 3, 12, QByteArray(12, '\0'));
        club.appendMember(RecordCodec::decode<MemberRecord>(zeros));
        FileSet files;
        club.open(files);

        QStringList typed = {u"S"_qs,   u"SM"_qs,    u"SMI"_qs,    u"SMITH"_qs,   u"SMA"_qs, u"SMO"_qs,
                             u"O'"_qs,  u"VAN D"_qs, u"\u0160"_qs, u"\u00C4B"_qs, u"A"_qs,   u"AB"_qs,
                             u"ABB"_qs, u"ABC"_qs,   u"ZZ"_qs,     u"QZ"_qs,      u"XX"_qs};
        // Adds 100 random two-letter texts, many of which match nothing.
        for (int i = 0; i < 100; ++i)
            typed << QString(QChar(u'A' + rng.bounded(26))) + QChar(u'A' + rng.bounded(26));
        for (const QString& text : typed) {
            QStringList visited;
            for (const NameEntry& entry : files.nameIndex()) {
                // Reference result: the CP1252 key with its blanks trimmed must begin with the
                // text, and index order is kept.
                if (text == u"XX" || trimBlanks(Cp1252::decode(entry.key)).startsWith(text))
                    visited << memberLookupLine(readMemberOf(files, entry.recordNumber));
            }
            QCOMPARE(memberLookup(files, text).lines, visited);
        }
    }

    void proposedCodes()
    {
        QRandomGenerator random(3);
        // With codes typed by the operator, nothing is drawn whatever the digit count.
        m_files.settings().codeSelection.set(CodeSelection::Typed);
        m_files.settings().codeDigits = 3;
        QCOMPARE(proposeMemberCode(m_files, random).outcome, CodeProposal::Outcome::NotDrawn);

        m_files.settings().codeSelection.set(CodeSelection::Drawn);
        // With four digits, every drawn code must fall in 1000..9999 and must skip 4711, which
        // SMITHERS already holds.
        m_files.settings().codeDigits = 4;
        for (int i = 0; i < 50; ++i) {
            const CodeProposal p = proposeMemberCode(m_files, random);
            QCOMPARE(p.outcome, CodeProposal::Outcome::Proposed);
            QVERIFY(p.code >= 1000 && p.code <= 9999);
            QVERIFY(p.code != 4711);
        }
    }

    void fullRangeEndsWithNoCode()
    {
        TestClub club;
        SettingsRecord s;
        s.codeSelection.set(CodeSelection::Drawn);
        s.codeDigits = 3;
        club.writeSettings(s);
        // Fills every three-digit code except 517, so exactly one code is free.
        for (int code = 100; code <= 999; ++code) {
            if (code != 517)
                club.appendMember(TestClub::member(static_cast<qint16>(code), u"M" + QString::number(code)));
        }
        FileSet files;
        club.open(files);
        QRandomGenerator random(9);
        const CodeProposal last = proposeMemberCode(files, random);
        QCOMPARE(last.outcome, CodeProposal::Outcome::Proposed);
        QCOMPARE(last.code, qint16(517)); // the only free one
        // Taking 517 leaves no free code, so the next draw must report NoneFree.
        QVERIFY(addMemberOf(files, TestClub::member(517, QStringLiteral("LAST"))) > 0);
        QCOMPARE(proposeMemberCode(files, random).outcome, CodeProposal::Outcome::NoneFree);
    }

    void checkedCodes_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("own");
        QTest::addColumn<int>("result");
        // 50 lies below the range of codes the check accepts.
        QTest::newRow("too small") << 50 << 0 << int(CodeCheck::TooSmall);
        QTest::newRow("in use") << 310 << 0 << int(CodeCheck::InUse);
        // A member's own code passes even though it is in use.
        QTest::newRow("own code") << 310 << 310 << int(CodeCheck::Ok);
        QTest::newRow("free") << 1234 << 0 << int(CodeCheck::Ok);
        // 40000 is passed as an int and is larger than any qint16 code.
        QTest::newRow("beyond the file's numbers") << 40000 << 0 << int(CodeCheck::TooLarge);
    }
    void checkedCodes()
    {
        QFETCH(int, code);
        QFETCH(int, own);
        QFETCH(int, result);
        QCOMPARE(int(checkMemberCode(m_files, code, static_cast<qint16>(own))), result);
    }
};

QTEST_GUILESS_MAIN(TestMemberLookup)
#include "tst_memberlookup.moc"
