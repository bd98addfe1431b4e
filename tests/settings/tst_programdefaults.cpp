/*
 * Exercises loadProgramDefaults, which turns the stored settings record into the program defaults
 * screen's form, and saveProgramDefaults, which checks an edited form against the form loaded and
 * either refuses with a message and a box or writes the record and reports effects: the lock,
 * reopened files, and where the password went. Each test builds a TestClub folder, opens a FileSet
 * on it, loads a form, edits a copy and saves with the loaded form as last argument, so the save
 * can tell which boxes changed. The settings file is compared byte by byte with the SettingsBytes
 * helpers, and a second FileSet on the same folder writes between load and save as another
 * workstation would. MemoryCredentialStore is passed as the credential store and counts its calls.
 */
#include "data/conventions.h"
#include "data/fileset.h"
#include "settings/clubname.h"
#include "settings/credentials.h"
#include "settings/programdefaults.h"
#include "settingsbytes.h"
#include "support/memorycredentialstore.h"
#include "support/testfiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <unistd.h>

using namespace SettingsBytes;

// The rules of the program defaults: what the screen shows, what a save
// refuses, writes and re-opens. Real files in a temporary club folder.
class TestProgramDefaults : public QObject
{
    Q_OBJECT

private:
    // Wraps the two values in an engaged optional, the shape the mail-account callback returns.
    static std::optional<MailAccount> account(const QString& from, const QString& host)
    {
        return MailAccount{from, host};
    }

    // A club saved once as operator entry: the usual state of a club at work.
    static SettingsRecord workingClub()
    {
        SettingsRecord s;
        s.entryMode.set(EntryMode::Operator);
        s.codeDigits = 3;
        s.codeSelection.set(CodeSelection::Drawn);
        s.clubName = QStringLiteral("PINE HOLLOW GOLF CLUB");
        s.courseName1 = QStringLiteral("North");
        s.courseName2 = QStringLiteral("South");
        s.senderAddress = QStringLiteral("pro@pinehollow.example");
        s.smtpServer = QStringLiteral("mail.pinehollow.example");
        s.mailUserId = QStringLiteral("pro");
        // A guest number is set; clubNameIsWrittenOnItsOwn ties a written guest number to a club
        // being no longer new.
        s.guestNumber = 999;
        return s;
    }

    // The callback captures mail by value, so every call returns the same answer; the default
    // nullopt means no user mail account is found.
    static LoadedProgramDefaults load(FileSet& files, CredentialStore& store,
                                      std::optional<MailAccount> mail = std::nullopt)
    {
        return loadProgramDefaults(files.settings(), store, [mail] { return mail; });
    }

private slots:
    void loadShowsWhatIsStored()
    {
        TestClub club;
        SettingsRecord s = workingClub();
        s.entryMode.set(EntryMode::Member);
        // The code is stored padded to eight characters; the form shows it trimmed, as "4711".
        s.accessCode = QStringLiteral("4711    ");
        // codeDigits 4 is what fourDigitCodes shows as set, and Typed selection what manualCodes
        // shows as set.
        s.codeDigits = 4;
        s.codeSelection.set(CodeSelection::Typed);
        s.helpPrompts.set(true);
        s.hideDesktop.set(false);
        s.station = 2;
        s.hostDirectory = QStringLiteral("shared/");
        club.writeSettings(s);
        QVERIFY(QDir(club.path()).mkpath(QStringLiteral("shared")));
        FileSet files;
        club.open(files);
        MemoryCredentialStore store;
        const LoadedProgramDefaults loaded = load(files, store);
        const ProgramDefaultsForm& form = loaded.form;
        QCOMPARE(form.entryMode, EntryMode::Member);
        QCOMPARE(form.accessCode, QStringLiteral("4711"));
        QVERIFY(form.fourDigitCodes);
        QVERIFY(form.manualCodes);
        QCOMPARE(form.clubName, QStringLiteral("PINE HOLLOW GOLF CLUB"));
        QCOMPARE(form.courseName1, QStringLiteral("North"));
        QCOMPARE(form.courseName2, QStringLiteral("South"));
        QCOMPARE(form.hostDirectory, QStringLiteral("shared/"));
        // The station box holds text, so the stored number 2 shows as "2".
        QCOMPARE(form.station, QStringLiteral("2"));
        QCOMPARE(form.senderAddress, QStringLiteral("pro@pinehollow.example"));
        QCOMPARE(form.smtpServer, QStringLiteral("mail.pinehollow.example"));
        QCOMPARE(form.mailUserId, QStringLiteral("pro"));
        QVERIFY(form.helpPrompts);
        QVERIFY(!form.hideDesktop);
        // Sender and server are both in the record, so no user mail account is needed and none is
        // reported missing.
        QVERIFY(!loaded.mailAccountMissing);
    }

    // The user's mail account fills in what the club has not set; the club's
    // own values always win.
    void mailAccountFillsWhatIsNotSet_data()
    {
        QTest::addColumn<QString>("storedSender");
        QTest::addColumn<QString>("storedServer");
        QTest::addColumn<bool>("hasAccount");
        QTest::addColumn<QString>("sender");
        QTest::addColumn<QString>("server");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("missing");
        // Columns: stored sender and server, whether the user has a mail account, the form's
        // expected sender and server, whether the account was asked for, and whether it is
        // reported missing.
        QTest::newRow("nothing stored") << ""
                                        << "" << true << "me@home.example"
                                        << "smtp.home.example" << true << false;
        QTest::newRow("server stored, sender empty") << ""
                                                     << "mail.club.example" << true << "me@home.example"
                                                     << "mail.club.example" << true << false;
        QTest::newRow("sender stored, server empty") << "pro@club.example"
                                                     << "" << true << "pro@club.example"
                                                     << "smtp.home.example" << true << false;
        // With both fields set the callback is not called at all, so the user's configuration is
        // read only when something is missing.
        QTest::newRow("both stored: not asked") << "pro@club.example"
                                                << "mail.club.example" << true << "pro@club.example"
                                                << "mail.club.example" << false << false;
        // Without an account the empty boxes stay empty and mailAccountMissing is set; asked is
        // still true, since the callback was called once to learn there is none.
        QTest::newRow("no account") << ""
                                    << "" << false << ""
                                    << "" << true << true;
        QTest::newRow("no account, server stored") << ""
                                                   << "mail.club.example" << false << ""
                                                   << "mail.club.example" << true << true;
    }
    void mailAccountFillsWhatIsNotSet()
    {
        QFETCH(QString, storedSender);
        QFETCH(QString, storedServer);
        QFETCH(bool, hasAccount);
        QFETCH(QString, sender);
        QFETCH(QString, server);
        QFETCH(bool, asked);
        QFETCH(bool, missing);
        SettingsRecord s;
        s.senderAddress = storedSender;
        s.smtpServer = storedServer;
        MemoryCredentialStore store;
        // Counts callback calls, so the test can demand exactly one call, or none when both fields
        // are set.
        int asks = 0;
        const LoadedProgramDefaults loaded =
            loadProgramDefaults(s, store, [&]() -> std::optional<MailAccount> {
                ++asks;
                if (!hasAccount)
                    return std::nullopt;
                return account(QStringLiteral("me@home.example"), QStringLiteral("smtp.home.example"));
            });
        QCOMPARE(loaded.form.senderAddress, sender);
        QCOMPARE(loaded.form.smtpServer, server);
        QCOMPARE(asks, asked ? 1 : 0);
        QCOMPARE(loaded.mailAccountMissing, missing);
    }

    void firstStartShowsMemberEntryAndEmptyBoxes()
    {
        TestClub club;
        FileSet files;
        club.open(files);
        MemoryCredentialStore store;
        const ProgramDefaultsForm form = load(files, store).form;
        // A record never saved shows member entry.
        QCOMPARE(form.entryMode, EntryMode::Member);
        QVERIFY(form.accessCode.isEmpty());
        QVERIFY(!form.fourDigitCodes);
        QVERIFY(!form.manualCodes);
        QVERIFY(form.clubName.isEmpty());
        QVERIFY(form.courseName1.isEmpty());
        QVERIFY(form.hostDirectory.isEmpty());
        // A blank record's station 0 shows as the text "0"; the password box is empty because
        // neither the record nor the store holds one.
        QCOMPARE(form.station, QStringLiteral("0"));
        QVERIFY(form.password.isEmpty());
    }

    // Nothing is written when a save is refused: not the settings file, not
    // the credential store.
    void refusedSavesWriteNothing_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("message");
        // The box enum values are kept as ints so they fit a QTest column.
        const int code = int(ProgramDefaultsBox::AccessCode);
        const int folder = int(ProgramDefaultsBox::HostDirectory);
        const int station = int(ProgramDefaultsBox::Station);
        // A code of only blanks counts as no code under member entry.
        QTest::newRow("member entry without a code") << "M"
                                                     << "  "
                                                     << ""
                                                     << "0"
                                                     << "" << code << "Enter an Access Code!";
        // The code field is eight bytes, so nine characters are refused.
        QTest::newRow("nine characters") << "M"
                                         << "123456789"
                                         << ""
                                         << "0"
                                         << "" << code << "Maximum 8 Characters";
        // Operator entry with an empty code saves without complaint, so the folder check is the
        // one that refuses.
        QTest::newRow("missing folder") << "C"
                                        << ""
                                        << "nowhere/"
                                        << "0"
                                        << "" << folder << "The data folder does not exist";
        // /proc exists but cannot be written, which separates this message from the missing-folder
        // one.
        QTest::newRow("folder that cannot be written") << "C"
                                                       << ""
                                                       << "/proc"
                                                       << "0"
                                                       << "" << folder << "The data folder cannot be written";
        // This path is 41 characters, one over the 40 bytes the record has for the folder.
        QTest::newRow("folder path over 40 characters")
            << "C"
            << ""
            << "/srv/golf/shared/brindlee/club-data/2012/"
            << "0"
            << "" << folder << "The data folder's path is too long";
        // The folder name holds a character the file's code page lacks; the message is matched by
        // a part inside it, not by its start.
        QTest::newRow("folder with characters the file cannot hold")
            << "C"
            << "" << QStringLiteral("daten-\u4e2d/") << "0"
            << "" << folder << "cannot store";
        // 40000 is over 32767, the top of the signed 16-bit number the station is stored as at
        // offset 4757.
        QTest::newRow("workstation beyond 32767") << "C"
                                                  << ""
                                                  << ""
                                                  << "40000"
                                                  << "" << station << "Enter a Workstation Number";
        // "2a" is refused because it is not a whole number.
        QTest::newRow("workstation with letters") << "C"
                                                  << ""
                                                  << ""
                                                  << "2a"
                                                  << "" << station << "Enter a Workstation Number";
    }
    void refusedSavesWriteNothing()
    {
        QFETCH(QString, entry);
        QFETCH(QString, code);
        QFETCH(QString, folder);
        QFETCH(QString, station);
        QFETCH(QString, password);
        QFETCH(int, box);
        QFETCH(QString, message);
        TestClub club;
        club.writeSettings(workingClub());
        FileSet files;
        club.open(files);
        // The file's bytes before the save; a refused save must leave them identical.
        const QByteArray before = read(club.filePath(FileSet::kSettingsFile));
        MemoryCredentialStore store;
        const ProgramDefaultsForm atLoad = load(files, store).form;
        // atLoad stays as loaded and is passed as the loaded form, while form carries the edits.
        ProgramDefaultsForm form = atLoad;
        form.entryMode = entry == u"M" ? EntryMode::Member : EntryMode::Operator;
        form.accessCode = code;
        form.hostDirectory = folder;
        form.station = station;
        form.password = password;
        // Calls are counted from here, so calls made while loading are not charged to the save.
        const int callsBefore = store.calls();
        const ProgramDefaultsSave result = saveProgramDefaults(files, store, form, atLoad);
        QVERIFY(result.refusal);
        // Some messages are matched by their start and others, such as "cannot store", by a part
        // in the middle.
        QVERIFY2(result.refusal->message.startsWith(message) || result.refusal->message.contains(message),
                 qPrintable(result.refusal->message));
        QCOMPARE(int(result.refusal->box), box);
        QCOMPARE(read(club.filePath(FileSet::kSettingsFile)), before);
        QCOMPARE(store.calls(), callsBefore);
        // A refused save reports no lock change and no reopened files.
        QVERIFY(!result.effects.lock);
        QVERIFY(!result.effects.filesReopened);
    }

    // The access code and the entry mode decide the main screen's lock.
    void entryModeDecidesCodeAndLock_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored"); // the 8 bytes at offset 0
        QTest::addColumn<QString>("mode");   // the byte at offset 8
        QTest::addColumn<int>("lock");       // -1 unchanged, 0 unlock, 1 lock
        // Member entry stores the code padded with blanks to eight bytes, then the letter M, and
        // asks the main screen to lock.
        QTest::newRow("member entry locks") << "M"
                                            << "1234"
                                            << "1234    "
                                            << "M" << 1;
        // " 12 " is trimmed to "12" and then padded with six blanks to eight bytes.
        QTest::newRow("code trimmed") << "M"
                                      << " 12 "
                                      << "12      "
                                      << "M" << 1;
        QTest::newRow("eight characters") << "M"
                                          << "12345678"
                                          << "12345678"
                                          << "M" << 1;
        // Operator entry writes eight blanks whatever was typed, and unlocks.
        QTest::newRow("operator entry empties the code") << "C"
                                                         << "1234"
                                                         << "        "
                                                         << "C" << 0;
        QTest::newRow("operator entry without a code") << "C"
                                                       << ""
                                                       << "        "
                                                       << "C" << 0;
    }
    void entryModeDecidesCodeAndLock()
    {
        QFETCH(QString, entry);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QFETCH(QString, mode);
        QFETCH(int, lock);
        TestClub club;
        FileSet files;
        club.open(files);
        MemoryCredentialStore store;
        const ProgramDefaultsForm atLoad = load(files, store).form;
        ProgramDefaultsForm form = atLoad;
        form.entryMode = entry == u"M" ? EntryMode::Member : EntryMode::Operator;
        form.accessCode = typed;
        const ProgramDefaultsSave result = saveProgramDefaults(files, store, form, atLoad);
        QVERIFY(!result.refusal);
        QVERIFY(!result.error);
        // lock >= 0 means a lock change is expected; every row here gives 0 or 1, so each one
        // expects a value.
        QCOMPARE(result.effects.lock.has_value(), lock >= 0);
        if (lock >= 0)
            QCOMPARE(*result.effects.lock, lock == 1);
        const QByteArray bytes = read(club.filePath(FileSet::kSettingsFile));
        // The code is compared as the eight raw bytes at offset 0 and the mode as the single byte
        // at offset 8.
        QCOMPARE(textAt(bytes, 0, 8), stored.toLatin1());
        QCOMPARE(textAt(bytes, 8, 1), mode.toLatin1());
    }

    // Every field of the screen lands at its offset; everything else in the
    // record (reserved bytes, the club's name, statistics and counters another
    // workstation wrote after we read) stays as it is in the file.
    void saveWritesItsOwnFieldsOnly()
    {
        TestClub club;
        const QString settingsPath = club.filePath(FileSet::kSettingsFile);
        // Starting from patterned bytes rather than a blank record means a field the save writes
        // by mistake changes a byte that holds a value of its own.
        write(settingsPath, patterned());
        // The pattern's data folder is a name no folder has: start from the program folder.
        QByteArray start = read(settingsPath);
        // Offset 13 with width 40 is the data folder field, the same range
        // dataFolderAndWorkstationAreKeptUnlessChanged reads.
        TestBytes::putText(start, 13, 40, "");
        write(settingsPath, start);
        FileSet files;
        club.open(files);
        MemoryCredentialStore store;
        const ProgramDefaultsForm atLoad = load(files, store).form;

        // A second FileSet on the same folder writes after atLoad was taken and before the save,
        // so the save has to keep those writes rather than write back what it loaded.
        FileSet otherWorkstation;
        club.open(otherWorkstation);
        otherWorkstationWrites(otherWorkstation);
        // before is read after the other workstation's write, so its changes count as bytes that
        // must stay.
        const QByteArray before = read(settingsPath);

        ProgramDefaultsForm form = atLoad;
        form.entryMode = EntryMode::Member;
        form.accessCode = QStringLiteral("2468");
        form.fourDigitCodes = true;
        form.manualCodes = true;
        // Blanks around the course name are trimmed: "  Lakes " is stored as "Lakes" padded to 40.
        form.courseName1 = QStringLiteral("  Lakes ");
        form.courseName2 = QStringLiteral("Pines");
        form.senderAddress = QStringLiteral("pro@lakes.example");
        form.smtpServer = QStringLiteral("mail.lakes.example");
        form.mailUserId = QStringLiteral("pro");
        // This store answers, so the password goes into it and the record's 20-byte password field
        // is written blank.
        form.password = QStringLiteral("s3cret");
        form.helpPrompts = true;
        form.hideDesktop = true;
        const ProgramDefaultsSave result = saveProgramDefaults(files, store, form, atLoad);
        QVERIFY(!result.refusal);
        QVERIFY(!result.error);
        // The folder box is left as loaded, so the files stay open where they are.
        QVERIFY(!result.effects.filesReopened);
        const QByteArray after = read(settingsPath);

        // Half-open ranges the save may touch: 0 to 8 for code and mode, 10 to 12 for the byte at
        // 10 and the 16-bit value at 11, the bytes at 71 and 4756, 4908 to 5027 for sender,
        // server, user and password (40+40+20+20), and 5068 to 5147 for the two 40-byte course
        // names; byte 9 lies outside them.
        const QList<QPair<int, int>> own = {{0, 9},       {10, 13},     {71, 72},
                                            {4756, 4757}, {4908, 5028}, {5068, 5148}};
        QCOMPARE(changedOutside(before, after, own), QList<int>());
        QCOMPARE(textAt(after, 0, 9), QByteArray("2468    M"));
        QCOMPARE(textAt(after, 10, 1), QByteArray("M"));
        // fourDigitCodes writes 4 as a little-endian 16-bit number at offset 11.
        QCOMPARE(i16At(after, 11), qint16(4));
        QCOMPARE(textAt(after, 71, 1), QByteArray("Y"));
        QCOMPARE(textAt(after, 4756, 1), QByteArray("Y"));
        QCOMPARE(textAt(after, 4908, 40), QByteArray("pro@lakes.example").leftJustified(40, ' '));
        QCOMPARE(textAt(after, 4948, 40), QByteArray("mail.lakes.example").leftJustified(40, ' '));
        QCOMPARE(textAt(after, 4988, 20), QByteArray("pro").leftJustified(20, ' '));
        QCOMPARE(textAt(after, 5008, 20), QByteArray(20, ' ')); // in the credential store
        QCOMPARE(textAt(after, 5068, 40), QByteArray("Lakes").leftJustified(40, ' '));
        QCOMPARE(textAt(after, 5108, 40), QByteArray("Pines").leftJustified(40, ' '));
        // The other workstation's figures are in memory too after the save.
        QCOMPARE(files.settings().leagueCounter1, qint16(31000));
        QCOMPARE(files.settings().statistics1.classRounds[2][6],
                 otherWorkstation.settings().statistics1.classRounds[2][6]);
    }

    void dataFolderAndWorkstationAreKeptUnlessChanged()
    {
        TestClub club;
        QVERIFY(QDir(club.path()).mkpath(QStringLiteral("shared")));
        SettingsRecord s = workingClub();
        // Written by another program version without the trailing separator.
        s.hostDirectory = QStringLiteral("shared");
        s.station = 3;
        club.writeSettings(s);
        FileSet files;
        club.open(files);
        MemoryCredentialStore store;
        const ProgramDefaultsForm atLoad = load(files, store).form;
        ProgramDefaultsForm form = atLoad;
        form.courseName1 = QStringLiteral("East");
        // Only the course name changes; the folder and station boxes equal atLoad, so the save
        // leaves them as stored.
        const ProgramDefaultsSave result = saveProgramDefaults(files, store, form, atLoad);
        QVERIFY(!result.refusal);
        QVERIFY(!result.effects.filesReopened);
        const QByteArray bytes = read(club.filePath(FileSet::kSettingsFile));
        // The folder stays "shared" without the separator storedHostDirectory would add, because
        // its box was not changed.
        QCOMPARE(textAt(bytes, 13, 40), QByteArray("shared").leftJustified(40, ' '));
        QCOMPARE(i16At(bytes, 4757), qint16(3));

        // Station 0 differs from the loaded 3, so this time the station is written; the folder box
        // still equals atLoad.
        form.station = QStringLiteral("0");
        QVERIFY(!saveProgramDefaults(files, store, form, atLoad).refusal);
        QCOMPARE(i16At(read(club.filePath(FileSet::kSettingsFile)), 4757), qint16(0));
    }

    // A new data folder: the files are closed and opened there, a folder
    // without files becomes a new club's data (its guest member included).
    void changedDataFolderReopensTheFiles_data()
    {
        QTest::addColumn<bool>("absolute");
        QTest::newRow("relative to the program folder") << false;
        QTest::newRow("absolute") << true;
    }
    void changedDataFolderReopensTheFiles()
    {
        QFETCH(bool, absolute);
        // A short name under the system temp folder keeps the absolute path short; the QSKIP below
        // covers paths still over 40.
        QTemporaryDir top(QDir::tempPath() + QStringLiteral("/bdXXXXXX"));
        QVERIFY(top.isValid());
        const QString program = top.filePath(QStringLiteral("prog"));
        const QString shared = top.filePath(QStringLiteral("data"));
        QVERIFY(QDir().mkpath(program));
        QVERIFY(QDir().mkpath(shared));
        {
            // The shared folder already holds a club's members.
            QFile members(QDir(shared).filePath(FileSet::kMembersFile));
            QVERIFY(members.open(QIODevice::WriteOnly));
            // The shared folder gets two encoded members, the guest 999 and member 250; after the
            // move memberCount must be 2.
            members.write(RecordCodec::encode(
                TestClub::member(999, QStringLiteral("GUESTS"), QStringLiteral("ALL"), 5)));
            members.write(RecordCodec::encode(
                TestClub::member(250, QStringLiteral("PALMER"), QStringLiteral("ARNOLD"))));
        }
        FileSet files;
        // An error result that tests false means the open succeeded; the program folder's members
        // file then holds only its guest.
        QVERIFY(!files.openFileSet(program));
        QCOMPARE(files.memberCount(), 1);
        MemoryCredentialStore store;
        const ProgramDefaultsForm atLoad = load(files, store).form;
        ProgramDefaultsForm form = atLoad;
        form.entryMode = EntryMode::Operator;
        // "../data" is taken from the program folder prog, so both rows name the same folder.
        form.hostDirectory = absolute ? shared : QStringLiteral("../data");
        // The length checked is that of storedHostDirectory, which adds the trailing separator,
        // since that is what the record has to hold.
        if (absolute && storedHostDirectory(shared).size() > 40)
            QSKIP("the temporary folder's path is longer than the settings can hold");
        const ProgramDefaultsSave result = saveProgramDefaults(files, store, form, atLoad);
        QVERIFY2(!result.refusal, result.refusal ? qPrintable(result.refusal->message) : "");
        QVERIFY(!result.error);
        QVERIFY(result.effects.filesReopened);
        // Two members show the files were opened from the shared folder rather than created empty
        // there.
        QCOMPARE(files.memberCount(), 2);
        QVERIFY(files.findMemberByCode(250));
        // The record in memory holds the folder as storedHostDirectory shapes it; trimBlanks
        // removes the field's padding for the comparison.
        QCOMPARE(trimBlanks(files.settings().hostDirectory), storedHostDirectory(form.hostDirectory));
        QVERIFY(files.settings().entryMode.mode() == EntryMode::Operator);
        // Files missing in the new folder, here the tee files of both courses, are created there.
        for (int course : {1, 2})
            QVERIFY(QFile::exists(QDir(shared).filePath(FileSet::teeFileName(course))));

        // Back to the program folder, whose member file has only its guest.
        const ProgramDefaultsForm second = load(files, store).form;
        form = second;
        form.hostDirectory.clear();
        const ProgramDefaultsSave back = saveProgramDefaults(files, store, form, second);
        QVERIFY(back.effects.filesReopened);
        // The count is back to 1 and member 250 is gone, so the program folder's own files are
        // open again.
        QCOMPARE(files.memberCount(), 1);
        QVERIFY(!files.findMemberByCode(250));
    }

    void storedHostDirectoryEndsInASeparator_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        // Blanks only become an empty folder, with no separator added.
        QTest::newRow("empty") << "   "
                               << "";
        QTest::newRow("absolute") << " /srv/golf "
                                  << "/srv/golf/";
        QTest::newRow("already ends in /") << "/srv/golf/"
                                           << "/srv/golf/";
        // A trailing backslash already counts as a separator, so no slash is added.
        QTest::newRow("backslash kept") << "shared\\"
                                        << "shared\\";
        QTest::newRow("relative") << "../data"
                                  << "../data/";
    }
    void storedHostDirectoryEndsInASeparator()
    {
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        QCOMPARE(storedHostDirectory(typed), stored);
    }

    // The password is kept in the credential store and the record's field is
    // blank; without a reachable store it stays in the record, in a file only
    // its owner can read.
    void passwordGoesWhereItCanBeKept()
    {
        TestClub club;
        club.writeSettings(workingClub());
        const QString settingsPath = club.filePath(FileSet::kSettingsFile);
        // The file starts readable by group and others, so the test can see the save take those
        // rights away.
        QVERIFY(QFile::setPermissions(settingsPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                                        QFile::ReadOther));
        FileSet files;
        club.open(files);
        // false makes the store unreachable from the start.
        MemoryCredentialStore store(false);
        LoadedProgramDefaults loaded = load(files, store);
        QVERIFY(!loaded.credentialStoreReachable);
        ProgramDefaultsForm form = loaded.form;
        form.password = QStringLiteral("fore!2012");
        ProgramDefaultsSave result = saveProgramDefaults(files, store, form, loaded.form);
        QVERIFY(!result.refusal);
        // With no store the password is written into the record, padded to 20 bytes at offset
        // 5008.
        QVERIFY(result.effects.passwordInSettingsFile);
        QCOMPARE(textAt(read(settingsPath), 5008, 20), QByteArray("fore!2012").leftJustified(20, ' '));
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                          QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // No group or other bit may remain, while the owner can still read.
        QCOMPARE(QFileInfo(settingsPath).permissions() & others, QFile::Permissions());
        QVERIFY(QFileInfo(settingsPath).permissions() & QFile::ReadOwner);
        QCOMPARE(mailPassword(files.settings(), store), QStringLiteral("fore!2012"));

        // The next time a store answers, the password moves there.
        store.setReachable(true);
        loaded = load(files, store);
        QVERIFY(loaded.credentialStoreReachable);
        QCOMPARE(loaded.form.password, QStringLiteral("fore!2012"));
        // Saving the loaded form unchanged is enough: the password comes from the record, and the
        // store that now answers takes it.
        result = saveProgramDefaults(files, store, loaded.form, loaded.form);
        QVERIFY(!result.effects.passwordInSettingsFile);
        QCOMPARE(textAt(read(settingsPath), 5008, 20), QByteArray(20, ' '));
        const QString key = mailPasswordKey(QStringLiteral("pro"), QStringLiteral("mail.pinehollow.example"));
        QCOMPARE(store.secrets().value(key), QStringLiteral("fore!2012"));
        QCOMPARE(mailPassword(files.settings(), store), QStringLiteral("fore!2012"));
        QCOMPARE(load(files, store).form.password, QStringLiteral("fore!2012"));

        // Another account: the old account's password is not left behind.
        form = load(files, store).form;
        form.mailUserId = QStringLiteral("office");
        // The loaded form passed last still names user pro, so the save sees the user id change
        // and removes the entry under the old key.
        result = saveProgramDefaults(files, store, form, load(files, store).form);
        QVERIFY(!result.refusal);
        QVERIFY(!store.secrets().contains(key));
        QCOMPARE(store.secrets().value(
                     mailPasswordKey(QStringLiteral("office"), QStringLiteral("mail.pinehollow.example"))),
                 QStringLiteral("fore!2012"));

        // An emptied box removes it.
        const ProgramDefaultsForm atLoad = load(files, store).form;
        form = atLoad;
        // Clearing the box removes the store's entry; the record's field is already blank, so
        // mailPassword finds nothing anywhere.
        form.password.clear();
        QVERIFY(!saveProgramDefaults(files, store, form, atLoad).refusal);
        QVERIFY(store.secrets().isEmpty());
        QVERIFY(mailPassword(files.settings(), store).isEmpty());
    }

    // Another local user opened the settings file while anyone could read it
    // and keeps it open: what that descriptor reads after the save holds no
    // password, and the file under the name can no longer be opened by them.
    void passwordNeverReachesAnotherUsersDescriptor()
    {
        // Switching to user 65534 with setpriv works only for the superuser, so the test is
        // skipped otherwise.
        if (::getuid() != 0)
            QSKIP("running as another user needs the superuser");
        TestClub club;
        club.writeSettings(workingClub());
        const QString settingsPath = club.filePath(FileSet::kSettingsFile);
        const auto everyone = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
        QVERIFY(QFile::setPermissions(settingsPath, everyone));
        // Execute rights for all on the club folder let user 65534 reach the file through it.
        QVERIFY(QFile::setPermissions(club.path(),
                                      everyone | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther));
        // Runs script with sh as user and group 65534 with no extra groups; "sh" fills $0, so $1
        // in the script is path. The process is returned in a unique_ptr so it outlives the
        // lambda.
        const auto asNobody = [](const QString& script, const QString& path) {
            auto p = std::make_unique<QProcess>();
            p->start(u"setpriv"_qs, {u"--reuid=65534"_qs, u"--regid=65534"_qs, u"--clear-groups"_qs, u"sh"_qs,
                                     u"-c"_qs, script, u"sh"_qs, path});
            return p;
        };
        // Opens the file, says so, waits for a line, then reads what it opened.
        const auto reader =
            asNobody(u"exec 3<\"$1\" && echo opened && read line && cat <&3"_qs, settingsPath);
        QVERIFY(reader->waitForReadyRead(10000));
        // Waiting for "opened" ensures the descriptor exists before the save begins.
        QCOMPARE(reader->readLine(), QByteArray("opened\n"));

        FileSet files;
        club.open(files);
        MemoryCredentialStore store(false);
        const LoadedProgramDefaults loaded = load(files, store);
        ProgramDefaultsForm form = loaded.form;
        form.password = QStringLiteral("fore!2012");
        const ProgramDefaultsSave result = saveProgramDefaults(files, store, form, loaded.form);
        QVERIFY(!result.refusal);
        QVERIFY(!result.error);
        QVERIFY(result.effects.passwordInSettingsFile);

        // The line ends the shell's wait, and cat then reads from the descriptor opened before the
        // save.
        reader->write("go\n");
        reader->closeWriteChannel();
        QVERIFY(reader->waitForFinished(10000));
        const QByteArray seen = reader->readAllStandardOutput();
        // The descriptor reads a full record with no password, while the file under the name now
        // holds it: the save wrote a different file from the one that descriptor opened.
        QCOMPARE(seen.size(), qsizetype(SettingsRecord::kLength));
        QVERIFY(!seen.contains("fore!2012"));

        QCOMPARE(textAt(read(settingsPath), 5008, 20), QByteArray("fore!2012").leftJustified(20, ' '));
        // ReadUser and WriteUser depend on who runs the test, so they are masked out; only owner
        // read and write remain.
        QCOMPARE(QFileInfo(settingsPath).permissions() & ~(QFile::ReadUser | QFile::WriteUser),
                 QFile::ReadOwner | QFile::WriteOwner);
        const auto opener = asNobody(u"cat \"$1\""_qs, settingsPath);
        QVERIFY(opener->waitForFinished(10000));
        // A nonzero exit from cat shows user 65534 can no longer open the file by its name.
        QVERIFY(opener->exitCode() != 0);
        QVERIFY(!opener->readAllStandardOutput().contains("fore!2012"));

        // The program goes on writing the file it now has.
        QVERIFY(!files.updateSettings([](SettingsRecord& s) { s.clubName = QStringLiteral("OAKMONT"); }));
        FileSet again;
        club.open(again);
        QCOMPARE(again.settings().clubName.trimmed(), QStringLiteral("OAKMONT"));
        // The store is unreachable, so the password is found in the record.
        QCOMPARE(mailPassword(again.settings(), store), QStringLiteral("fore!2012"));
    }

    void passwordTooLongForTheRecordIsRefusedWithoutAStore()
    {
        TestClub club;
        club.writeSettings(workingClub());
        FileSet files;
        club.open(files);
        const QByteArray before = read(club.filePath(FileSet::kSettingsFile));
        MemoryCredentialStore store(false);
        const ProgramDefaultsForm atLoad = load(files, store).form;
        ProgramDefaultsForm form = atLoad;
        // A letter the file's code page does not have would come back as "?".
        form.password = QStringLiteral("par\u0161");
        ProgramDefaultsSave result = saveProgramDefaults(files, store, form, atLoad);
        QVERIFY(!result.refusal); // "š" is in the code page
        // This character is not in the code page, so the save is refused on the password box.
        form.password = QStringLiteral("par\u4e2d");
        result = saveProgramDefaults(files, store, form, atLoad);
        QVERIFY(result.refusal);
        QCOMPARE(result.refusal->box, ProgramDefaultsBox::Password);
        // The file differs from before because the earlier accepted password was written.
        const QByteArray withPassword = read(club.filePath(FileSet::kSettingsFile));
        QVERIFY(withPassword != before);
        // 25 characters do not fit the record's 20 bytes, so without a store the save is refused.
        form.password = QStringLiteral("a-password-of-25-letters!");
        result = saveProgramDefaults(files, store, form, atLoad);
        QVERIFY(result.refusal);
        QCOMPARE(result.refusal->box, ProgramDefaultsBox::Password);
        // The refused save leaves the file as the accepted save left it.
        QCOMPARE(read(club.filePath(FileSet::kSettingsFile)), withPassword);
        // A store keeps a password of any length.
        store.setReachable(true);
        // The same form and atLoad are accepted once the store answers.
        result = saveProgramDefaults(files, store, form, atLoad);
        QVERIFY(!result.refusal);
        QCOMPARE(mailPassword(files.settings(), store), form.password);
    }

    void clubNameIsWrittenOnItsOwn()
    {
        TestClub club;
        // An empty club folder counts as a new club before any FileSet opens it.
        QVERIFY(isNewClub(club.path()));
        FileSet files;
        club.open(files);
        // The first start wrote the guest number: no longer a new club.
        QVERIFY(!isNewClub(club.path()));
        FileSet otherWorkstation;
        club.open(otherWorkstation);
        otherWorkstationWrites(otherWorkstation);
        const QByteArray before = read(club.filePath(FileSet::kSettingsFile));
        // The name is trimmed before it is written; an error result that tests false means
        // success.
        QVERIFY(!saveClubName(files, QStringLiteral("  PINE HOLLOW GOLF CLUB ")));
        const QByteArray after = read(club.filePath(FileSet::kSettingsFile));
        // Only the 42-byte name field at 4714 may change, even with the other workstation's write
        // in between.
        QCOMPARE(changedOutside(before, after, {{4714, 4756}}), QList<int>());
        QCOMPARE(textAt(after, 4714, 42), QByteArray("PINE HOLLOW GOLF CLUB").leftJustified(42, ' '));
        QCOMPARE(files.settings().clubName.trimmed(), QStringLiteral("PINE HOLLOW GOLF CLUB"));
    }
};

// Builds main without a GUI application; the moc include supplies what Q_OBJECT needs for a class
// defined in this file.
QTEST_GUILESS_MAIN(TestProgramDefaults)
#include "tst_programdefaults.moc"
