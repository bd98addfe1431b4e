/*
 * Checks the tee-time defaults functions against real settings files in a temporary club folder.
 * The first three tests cover the box readers for times, whole numbers and decimals. The rest
 * build a form of strings and flags with courseDefaultsOf, change it and pass it to
 * saveCourseDefaults, then read the settings file's raw bytes with the SettingsBytes helpers at
 * offsets from blockOf. The refusal tests compare the whole file before and after the save. The
 * last test lets a second FileSet write between the form's read and its save, so the save must
 * keep that workstation's fields.
 */
#include "data/fileset.h"
#include "settings/entries.h"
#include "settings/teetimedefaults.h"
#include "settingsbytes.h"
#include "support/testfiles.h"

#include <QTest>

using namespace SettingsBytes;

// The rules of the tee-time defaults: how boxes are read, what a course shows
// and what a save writes. Real files in a temporary club folder.
class TestTeeTimeDefaults : public QObject
{
    Q_OBJECT

private:
    // Offsets of a course block in the settings record.
    static int blockOf(int course) { return course == 2 ? 105 : 72; }

private slots:
    // Each row pairs what is typed in a time box with the HH:MM text normaliseTimeEntry must give.
    // One or two digits are hours ("7" gives 07:00). Three or four digits end in two minute digits
    // ("730" gives 07:30). After a colon exactly two minute digits are needed ("7:5" is refused).
    // Nothing or blanks give 00:00. Hour 24 is allowed only as 24:00 ("2401" is refused), and
    // minutes of 75 or 99 are refused.
    void timeEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown"); // empty = refused
        QTest::newRow("three digits") << "730"
                                      << "07:30";
        QTest::newRow("empty") << ""
                               << "00:00";
        QTest::newRow("blanks") << "   "
                                << "00:00";
        QTest::newRow("one digit") << "7"
                                   << "07:00";
        QTest::newRow("two digits") << "12"
                                    << "12:00";
        QTest::newRow("four digits") << "1530"
                                     << "15:30";
        QTest::newRow("with colon") << "15:30"
                                    << "15:30";
        QTest::newRow("short hour with colon") << "7:30"
                                               << "07:30";
        QTest::newRow("leading zero") << "0730"
                                      << "07:30";
        QTest::newRow("half past midnight") << "0030"
                                            << "00:30";
        QTest::newRow("half past midnight with colon") << "00:30"
                                                       << "00:30";
        QTest::newRow("zero") << "0"
                              << "00:00";
        QTest::newRow("midnight at the end") << "2400"
                                             << "24:00";
        QTest::newRow("24") << "24"
                            << "24:00";
        QTest::newRow("minutes 75") << "2575"
                                    << "";
        QTest::newRow("minutes 99") << "0799"
                                    << "";
        QTest::newRow("99:99") << "99:99"
                               << "";
        QTest::newRow("past midnight") << "2401"
                                       << "";
        QTest::newRow("hour 25") << "2500"
                                 << "";
        QTest::newRow("letters") << "ab"
                                 << "";
        QTest::newRow("digits and a letter") << "7a"
                                             << "";
        QTest::newRow("one minute digit") << "7:5"
                                          << "";
        QTest::newRow("five digits") << "12345"
                                     << "";
        QTest::newRow("negative") << "-5"
                                  << "";
    }
    // has_value must agree with whether a shown text is given, so no accepted entry may normalise
    // to an empty string. The text is compared only when a value came back.
    void timeEntries()
    {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        const std::optional<QString> normalised = normaliseTimeEntry(typed);
        QCOMPARE(normalised.has_value(), !shown.isEmpty());
        if (normalised)
            QCOMPARE(*normalised, shown);
    }

    // wholeNumberEntry reads a count into qint16. Empty is 0, blanks around the digits are dropped
    // and 32767 is the top. 32768, the eleven-digit row, a minus sign or any letter give no value,
    // so a number too big for 16 bits is refused rather than cut.
    void numberEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("value"); // -1 = refused
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("plain") << "14" << 14;
        QTest::newRow("blanks around") << " 3 " << 3;
        QTest::newRow("largest") << "32767" << 32767;
        QTest::newRow("beyond int16") << "32768" << -1;
        QTest::newRow("huge") << "99999999999" << -1;
        QTest::newRow("negative") << "-1" << -1;
        QTest::newRow("letters") << "1x" << -1;
    }
    void numberEntries()
    {
        QFETCH(QString, typed);
        QFETCH(int, value);
        const std::optional<qint16> read = wholeNumberEntry(typed);
        // A value of -1 marks a refused row, so an accepted entry can never be checked against a
        // negative number here.
        QCOMPARE(read.has_value(), value >= 0);
        if (read)
            QCOMPARE(int(*read), value);
    }

    // decimalEntry is looser than the interval rules the save applies. A leading sign, a point at
    // either end and even a lone "-" (read as 0) are accepted. Only a second point or a sign after
    // the first character gives no value, and the value column is not used in those rows.
    void decimalEntries_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("empty") << "" << true << 0.0;
        QTest::newRow("7.5") << "7.5" << true << 7.5;
        QTest::newRow("whole") << "8" << true << 8.0;
        QTest::newRow("point first") << ".5" << true << 0.5;
        QTest::newRow("point last") << "9." << true << 9.0;
        QTest::newRow("negative") << "-3" << true << -3.0;
        QTest::newRow("lone sign") << "-" << true << 0.0;
        QTest::newRow("two points") << "1.2.3" << false << 0.0;
        QTest::newRow("sign inside") << "7-5" << false << 0.0;
    }
    void decimalEntries()
    {
        QFETCH(QString, typed);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const std::optional<double> read = decimalEntry(typed);
        QCOMPARE(read.has_value(), ok);
        if (read)
            QCOMPARE(*read, value);
    }

    // A new club after its first start: empty boxes but 7.5 and 999; saved
    // at once, the course gets 06:00 to 17:59 every 7.5 minutes, every flag
    // "N" and every day "I".
    void firstStartValuesAndTheirSave()
    {
        // The club folder is opened into the FileSet before anything is read, so settings() holds
        // the file as the first start left it.
        TestClub club;
        FileSet files;
        club.open(files);
        const CourseDefaultsForm shown = courseDefaultsOf(files.settings(), 1);
        for (const QString* box :
             {&shown.twosomesAm, &shown.twosomesPm, &shown.cartsAvailable, &shown.startTime, &shown.endTime})
            QVERIFY(box->isEmpty());
        // A lead of 0 days is a rule of its own, shown as 0.
        QCOMPARE(shown.minLeadDays, QStringLiteral("0"));
        QCOMPARE(shown.maxLeadDays, QStringLiteral("0"));
        QCOMPARE(shown.teeInterval, QStringLiteral("7.5"));
        QCOMPARE(shown.guestNumber, QStringLiteral("999"));
        QVERIFY(!shown.allowTwosomes && !shown.allowCarts && !shown.alternateGuests &&
                !shown.namesInFoursome && !shown.allowSingleWithThree && !shown.showRandomSorted);
        for (bool day : shown.randomDays)
            QVERIFY(!day);

        // The form is saved exactly as shown. The empty start and end boxes are what become 06:00
        // and 17:59 in the record.
        const CourseDefaultsSave result = saveCourseDefaults(files, 1, shown);
        QVERIFY(!result.refusal);
        QVERIFY(!result.error);
        const QByteArray bytes = read(club.filePath(FileSet::kSettingsFile));
        const int base = blockOf(1);
        // Times are stored as minutes from midnight in an int16: 360 is 6*60 for 06:00 and 1079 is
        // 17*60+59 for 17:59. The interval is a float at +21. The guest entry number is at 57,
        // outside both course blocks, so the two courses share one value.
        QCOMPARE(i16At(bytes, base + 2), qint16(360));
        QCOMPARE(i16At(bytes, base + 4), qint16(1079));
        QCOMPARE(f32At(bytes, base + 21), 7.5f);
        QCOMPARE(i16At(bytes, 57), qint16(999));
        // The six flag bytes at +0, +1 and +25 to +28 each hold "N" when unticked. The seven bytes
        // from +8 are one letter per day, "I" for a day not chosen.
        for (int flag : {0, 1, 25, 26, 27, 28})
            QCOMPARE(textAt(bytes, base + flag, 1), QByteArray("N"));
        QCOMPARE(textAt(bytes, base + 8, 7), QByteArray("IIIIIII"));
        // Shown again, the course has its times now.
        const CourseDefaultsForm again = courseDefaultsOf(files.settings(), 1);
        QCOMPARE(again.startTime, QStringLiteral("06:00"));
        QCOMPARE(again.endTime, QStringLiteral("17:59"));

        // Course 2 was never saved: its boxes are empty.
        const CourseDefaultsForm second = courseDefaultsOf(files.settings(), 2);
        QVERIFY(second.startTime.isEmpty());
        QVERIFY(second.endTime.isEmpty());
        QCOMPARE(second.minLeadDays, QStringLiteral("0"));
        QCOMPARE(second.teeInterval, QStringLiteral("7.5"));
        QVERIFY(!second.allowTwosomes);
        // Course 2's start bytes at 107 are still zero, so saving course 1 wrote only course 1's
        // block.
        QCOMPARE(i16At(bytes, blockOf(2) + 2), qint16(0));
    }

    // Rows give the typed start, end, interval and guest boxes and what the record must hold.
    // "6:30" is 6*60+30 = 390 and "2400" is 1440. An end before the start is stored as typed. An
    // empty start replaces both times with 360 and 1079, dropping the typed 1400 end. An interval
    // of 0, below 0 or empty is stored as 7.5, and an empty guest box as 0.
    void saveWritesWhatTheBoxesHold_data()
    {
        QTest::addColumn<int>("course");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QString>("guest");
        QTest::addColumn<int>("storedStart");
        QTest::addColumn<int>("storedEnd");
        QTest::addColumn<float>("storedInterval");
        QTest::addColumn<int>("storedGuest");
        QTest::newRow("a day of play") << 1 << "0700"
                                       << "1800"
                                       << "8"
                                       << "999" << 420 << 1080 << 8.0f << 999;
        QTest::newRow("course 2, colon times") << 2 << "6:30"
                                               << "17:00"
                                               << "10"
                                               << "999" << 390 << 1020 << 10.0f << 999;
        QTest::newRow("end before start, as typed") << 1 << "1500"
                                                    << "0900"
                                                    << "7.5"
                                                    << "999" << 900 << 540 << 7.5f << 999;
        QTest::newRow("end 2400") << 1 << "1200"
                                  << "2400"
                                  << "12"
                                  << "999" << 720 << 1440 << 12.0f << 999;
        QTest::newRow("no start: 06:00 to 17:59") << 2 << ""
                                                  << "1400"
                                                  << "9"
                                                  << "999" << 360 << 1079 << 9.0f << 999;
        QTest::newRow("interval 0") << 1 << "0700"
                                    << "1800"
                                    << "0"
                                    << "999" << 420 << 1080 << 7.5f << 999;
        QTest::newRow("interval negative") << 1 << "0700"
                                           << "1800"
                                           << "-4"
                                           << "999" << 420 << 1080 << 7.5f << 999;
        QTest::newRow("interval empty") << 1 << "0700"
                                        << "1800"
                                        << ""
                                        << "999" << 420 << 1080 << 7.5f << 999;
        QTest::newRow("empty guest entry saves 0") << 1 << "0700"
                                                   << "1800"
                                                   << "8"
                                                   << "" << 420 << 1080 << 8.0f << 0;
    }
    void saveWritesWhatTheBoxesHold()
    {
        QFETCH(int, course);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, interval);
        QFETCH(QString, guest);
        QFETCH(int, storedStart);
        QFETCH(int, storedEnd);
        QFETCH(float, storedInterval);
        QFETCH(int, storedGuest);
        TestClub club;
        FileSet files;
        club.open(files);
        // Every other box gets the same values in each row, so their offsets are checked alongside
        // the row's own values.
        CourseDefaultsForm form = courseDefaultsOf(files.settings(), course);
        form.startTime = start;
        form.endTime = end;
        form.teeInterval = interval;
        form.guestNumber = guest;
        form.minLeadDays = QStringLiteral("1");
        form.maxLeadDays = QStringLiteral("14");
        form.allowTwosomes = true;
        form.twosomesAm = QStringLiteral("3");
        form.twosomesPm = QStringLiteral("5");
        form.allowCarts = true;
        form.cartsAvailable = QStringLiteral("40");
        form.namesInFoursome = true;
        form.randomDays[0] = true; // Sunday
        form.randomDays[6] = true; // Saturday
        const CourseDefaultsSave result = saveCourseDefaults(files, course, form);
        QVERIFY(!result.refusal);
        QVERIFY(!result.error);
        const QByteArray bytes = read(club.filePath(FileSet::kSettingsFile));
        const int base = blockOf(course);
        // Lead days land at +6 and +15, carts at +17, and twosomes AM and PM at +29 and +31. None
        // of these moves with the typed times.
        QCOMPARE(int(i16At(bytes, base + 2)), storedStart);
        QCOMPARE(int(i16At(bytes, base + 4)), storedEnd);
        QCOMPARE(f32At(bytes, base + 21), storedInterval);
        QCOMPARE(int(i16At(bytes, 57)), storedGuest);
        QCOMPARE(i16At(bytes, base + 6), qint16(1));
        QCOMPARE(i16At(bytes, base + 15), qint16(14));
        QCOMPARE(i16At(bytes, base + 17), qint16(40));
        QCOMPARE(i16At(bytes, base + 29), qint16(3));
        QCOMPARE(i16At(bytes, base + 31), qint16(5));
        // The days run Sunday to Saturday from +8, so ticking days 0 and 6 gives "R" at both ends.
        // Alternate and random-sorted stay "N" at +0 and +1.
        QCOMPARE(textAt(bytes, base, 2), QByteArray("NN"));
        QCOMPARE(textAt(bytes, base + 8, 7), QByteArray("RIIIIIR"));
        QCOMPARE(textAt(bytes, base + 25, 4), QByteArray("YYYN")); // names, carts, twosomes, singles
    }

    // Each check box is saved as "Y" in its own byte and nowhere else, so two
    // boxes written into each other's fields fail one of these rows.
    void eachCheckBoxHasItsOwnByte_data()
    {
        QTest::addColumn<int>("course");
        QTest::addColumn<int>("box");
        QTest::addColumn<int>("offset");
        // Each name is paired with the offset its box must fill. The order must match the checks
        // array in the test, because box is an index into both lists.
        const QList<std::pair<const char*, int>> boxes = {{"alternate members and guests", 0},
                                                          {"show random days sorted", 1},
                                                          {"names in foursome", 25},
                                                          {"carts", 26},
                                                          {"twosomes", 27},
                                                          {"single with threesome", 28}};
        // Twelve rows: each of the six boxes on both courses.
        for (int course : {1, 2}) {
            for (int box = 0; box < boxes.size(); ++box)
                QTest::addRow("course %d, %s", course, boxes[box].first)
                    << course << box << boxes[box].second;
        }
    }
    void eachCheckBoxHasItsOwnByte()
    {
        QFETCH(int, course);
        QFETCH(int, box);
        QFETCH(int, offset);
        TestClub club;
        FileSet files;
        club.open(files);
        CourseDefaultsForm form = courseDefaultsOf(files.settings(), course);
        // Same order as the boxes list in the data function.
        const std::array<bool*, 6> checks = {&form.alternateGuests, &form.showRandomSorted,
                                             &form.namesInFoursome, &form.allowCarts,
                                             &form.allowTwosomes,   &form.allowSingleWithThree};
        *checks[static_cast<size_t>(box)] = true;
        const CourseDefaultsSave result = saveCourseDefaults(files, course, form);
        QVERIFY(!result.refusal);
        QVERIFY(!result.error);
        const QByteArray bytes = read(club.filePath(FileSet::kSettingsFile));
        const int base = blockOf(course);
        // Every flag byte is read back, so a box that filled another byte as well, or none at all,
        // fails its row.
        for (int flag : {0, 1, 25, 26, 27, 28})
            QCOMPARE(textAt(bytes, base + flag, 1), QByteArray(flag == offset ? "Y" : "N"));
    }

    // A box that cannot be read refuses the save, and the record stays as it was.
    void badBoxesRefuseTheSave_data()
    {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        // The messages are taken from the module's own functions rather than spelled out, so the
        // rows follow its wording.
        const QString time = timeEntryRefusal();
        const QString number = numberEntryRefusal();
        const QString interval = intervalEntryRefusal();
        QTest::newRow("start 2575") << int(CourseDefaultsBox::StartTime) << "2575" << time;
        QTest::newRow("end 99:99") << int(CourseDefaultsBox::EndTime) << "99:99" << time;
        QTest::newRow("start letters") << int(CourseDefaultsBox::StartTime) << "seven" << time;
        QTest::newRow("minimum lead beyond int16")
            << int(CourseDefaultsBox::MinLeadDays) << "40000" << number;
        QTest::newRow("maximum lead huge") << int(CourseDefaultsBox::MaxLeadDays) << "123456789012" << number;
        QTest::newRow("guest entry beyond int16") << int(CourseDefaultsBox::GuestNumber) << "32768" << number;
        QTest::newRow("twosomes negative") << int(CourseDefaultsBox::TwosomesAm) << "-2" << number;
        QTest::newRow("twosomes pm letters") << int(CourseDefaultsBox::TwosomesPm) << "x" << number;
        QTest::newRow("carts beyond int16") << int(CourseDefaultsBox::CartsAvailable) << "99999" << number;
        // The interval is stricter than decimalEntry. A value under a minute (0.01), one as large
        // as 100000, or two points refuse the save, while 0 and negatives are stored as 7.5
        // instead.
        QTest::newRow("interval huge") << int(CourseDefaultsBox::TeeInterval) << "100000" << interval;
        QTest::newRow("interval under a minute") << int(CourseDefaultsBox::TeeInterval) << "0.01" << interval;
        QTest::newRow("interval two points") << int(CourseDefaultsBox::TeeInterval) << "7.5.1" << interval;
    }
    void badBoxesRefuseTheSave()
    {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, message);
        TestClub club;
        FileSet files;
        club.open(files);
        const QByteArray before = read(club.filePath(FileSet::kSettingsFile));
        CourseDefaultsForm form = courseDefaultsOf(files.settings(), 1);
        // Good times go in first so that only the box the row sets can cause the refusal, even
        // when that box is the start or end.
        form.startTime = QStringLiteral("0700");
        form.endTime = QStringLiteral("1800");
        form.allowCarts = true;
        // The row's box number is turned back into the enum to pick which field of the form gets
        // the typed text.
        switch (CourseDefaultsBox(box)) {
        case CourseDefaultsBox::MinLeadDays:
            form.minLeadDays = typed;
            break;
        case CourseDefaultsBox::MaxLeadDays:
            form.maxLeadDays = typed;
            break;
        case CourseDefaultsBox::TeeInterval:
            form.teeInterval = typed;
            break;
        case CourseDefaultsBox::GuestNumber:
            form.guestNumber = typed;
            break;
        case CourseDefaultsBox::TwosomesAm:
            form.twosomesAm = typed;
            break;
        case CourseDefaultsBox::TwosomesPm:
            form.twosomesPm = typed;
            break;
        case CourseDefaultsBox::CartsAvailable:
            form.cartsAvailable = typed;
            break;
        case CourseDefaultsBox::StartTime:
            form.startTime = typed;
            break;
        case CourseDefaultsBox::EndTime:
            form.endTime = typed;
            break;
        }
        const CourseDefaultsSave result = saveCourseDefaults(files, 1, form);
        QVERIFY(result.refusal);
        // The refusal names the same box and message. The file compares equal to the bytes read
        // before, so nothing was written.
        QCOMPARE(int(result.refusal->box), box);
        QCOMPARE(result.refusal->message, message);
        QCOMPARE(read(club.filePath(FileSet::kSettingsFile)), before);
    }

    // A save writes the course's block (its reserved bytes kept) and the guest
    // entry number; the other course, the statistics and counters another
    // workstation wrote meanwhile and every reserved byte stay.
    void saveWritesItsOwnFieldsOnly_data()
    {
        QTest::addColumn<int>("course");
        QTest::newRow("course 1") << 1;
        QTest::newRow("course 2") << 2;
    }
    void saveWritesItsOwnFieldsOnly()
    {
        QFETCH(int, course);
        TestClub club;
        const QString settingsPath = club.filePath(FileSet::kSettingsFile);
        // The file is written before the club is opened, so both FileSets read these bytes rather
        // than a fresh record.
        QByteArray start = patterned();
        TestBytes::putText(start, 13, 40, ""); // the program folder holds the data
        write(settingsPath, start);
        FileSet files;
        club.open(files);
        // The form is read before the other workstation writes, so the save starts from an older
        // view of the record.
        CourseDefaultsForm form = courseDefaultsOf(files.settings(), course);

        // A second FileSet on the same folder stands for another workstation. Its writes land
        // between the read and the save, and before is taken after them.
        FileSet otherWorkstation;
        club.open(otherWorkstation);
        otherWorkstationWrites(otherWorkstation);
        const QByteArray before = read(settingsPath);

        form.startTime = QStringLiteral("0630");
        form.endTime = QStringLiteral("1930");
        form.teeInterval = QStringLiteral("9");
        form.guestNumber = QStringLiteral("998");
        for (QString* box :
             {&form.minLeadDays, &form.maxLeadDays, &form.twosomesAm, &form.twosomesPm, &form.cartsAvailable})
            *box = QStringLiteral("2");
        const CourseDefaultsSave result = saveCourseDefaults(files, course, form);
        QVERIFY(!result.refusal);
        QVERIFY(!result.error);
        const QByteArray after = read(settingsPath);
        const int base = blockOf(course);
        // The course block but its reserved int16 at +19, and the guest number.
        const QList<QPair<int, int>> own = {{57, 59}, {base, base + 19}, {base + 21, base + 33}};
        // changedOutside returns the offsets that differ outside the listed ranges; {57, 59} is
        // the two bytes of the guest number. An empty list means nothing else changed, the
        // reserved bytes at +19 and +20 included.
        QCOMPARE(changedOutside(before, after, own), QList<int>());
        // 0630 is 6*60+30 = 390 and 1930 is 19*60+30 = 1170.
        QCOMPARE(i16At(after, base + 2), qint16(390));
        QCOMPARE(i16At(after, base + 4), qint16(1170));
        QCOMPARE(f32At(after, base + 21), 9.0f);
        QCOMPARE(i16At(after, 57), qint16(998));
        // After the save, the saving FileSet holds the counter the other workstation wrote
        // (31000), not its own older copy.
        QCOMPARE(files.settings().leagueCounter1, qint16(31000));
    }
};

// Runs without a widget application, since no screen is shown here.
QTEST_GUILESS_MAIN(TestTeeTimeDefaults)
#include "tst_teetimedefaults.moc"
