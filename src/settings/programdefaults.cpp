/*
 * Turns the stored settings record into the program defaults form and writes a checked form back.
 * loadProgramDefaults fills the form from the record, the user's mail account and the credential
 * store. saveProgramDefaults checks the form against the form as loaded, hands the password to
 * keepPassword, writes the record through FileSet::updateSettings, and reopens the files when the
 * data folder changed. checkDataFolder and keepPassword each return either a refusal naming the
 * box to send the user back to, or none.
 */
#include "settings/programdefaults.h"

#include "data/conventions.h"
#include "data/cp1252.h"
#include "data/fileset.h"
#include "data/records.h"
#include "data/showntext.h"
#include "settings/credentials.h"
#include "settings/entries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

namespace {

// The width of `hostDirectory` in the settings record.
constexpr int kHostDirectoryLength = 40;

using Refusal = SaveRefusal<ProgramDefaultsBox>;

// A data folder the files can live in; the first reason it cannot, if any.
std::optional<Refusal> checkDataFolder(const QString& stored, const QString& programDirectory)
{
    const auto refuse = [](const QString& message) {
        return Refusal{message, ProgramDefaultsBox::HostDirectory};
    };
    if (stored.isEmpty())
        return std::nullopt; // the program folder, which holds the settings already
    if (stored.size() > kHostDirectoryLength)
        return refuse(QStringLiteral("The data folder's path is too long. The settings hold at most %1 "
                                     "characters; choose a folder with a shorter path.")
                          .arg(kHostDirectoryLength));
    // Encoding to the code page and decoding again changes any character the code page lacks, so a
    // mismatch means the path could not be stored as typed.
    if (Cp1252::decode(Cp1252::encode(stored)) != stored)
        return refuse(QStringLiteral("The data folder's path holds characters the settings file cannot "
                                     "store. Choose a folder whose path has plain letters only."));
    const QString directory = FileSet::dataDirectoryOf(stored);
    // A relative folder is resolved against the program folder.
    const QString path =
        QDir::isAbsolutePath(directory) ? directory : QDir(programDirectory).filePath(directory);
    const QFileInfo folder(path);
    if (!folder.isDir())
        return refuse(
            QStringLiteral("The data folder does not exist:\n%1").arg(escapedText(QDir::cleanPath(path))));
    // Permissions alone do not tell (read-only mounts, the superuser): try it.
    QTemporaryFile probe(QDir(path).filePath(QStringLiteral("brindlee-write-test-XXXXXX")));
    if (!probe.open())
        return refuse(
            QStringLiteral("The data folder cannot be written:\n%1").arg(escapedText(QDir::cleanPath(path))));
    return std::nullopt;
}

// The password goes to the credential store; the settings record keeps it
// (`inSettingsFile`) only when no store is reachable. Another account's
// password is not left behind.
std::optional<Refusal> keepPassword(CredentialStore& store, const ProgramDefaultsForm& form,
                                    const ProgramDefaultsForm& atLoad, bool& inSettingsFile)
{
    const QString key = mailPasswordKey(form.mailUserId, form.smtpServer);
    const QString& password = form.password;
    if (!password.isEmpty()) {
        // Any write outcome other than Done sends the password to the record. inSettingsFile is
        // set before the check below, so the caller sees it even when the form is refused.
        inSettingsFile = store.write(key, password) != CredentialStore::Outcome::Done;
        // The record's field cuts a longer password and cannot hold letters
        // outside its code page: either would store a password that fails.
        const bool fitsTheRecord =
            password.size() <= kPasswordFieldLength && Cp1252::decode(Cp1252::encode(password)) == password;
        // When the store took the password, its length and letters do not matter.
        if (inSettingsFile && !fitsTheRecord)
            return Refusal{QStringLiteral("No credential store is reachable, and the settings file holds at "
                                          "most %1 plain characters of a password. Enter a shorter password.")
                               .arg(kPasswordFieldLength),
                           ProgramDefaultsBox::Password};
    } else {
        // An emptied password box removes the store's entry as well.
        store.remove(key);
    }
    const QString keyAtLoad = mailPasswordKey(atLoad.mailUserId, atLoad.smtpServer);
    // A changed user id or server gives a new key. The entry under the old key is removed, so each
    // account leaves at most one password in the store.
    if (keyAtLoad != key)
        store.remove(keyAtLoad);
    return std::nullopt;
}

} // namespace

LoadedProgramDefaults loadProgramDefaults(const SettingsRecord& settings, CredentialStore& store,
                                          const MailAccountSource& mailAccount)
{
    LoadedProgramDefaults loaded;
    ProgramDefaultsForm& form = loaded.form;
    form.clubName = trimTrailingBlanks(settings.clubName);
    form.courseName1 = isEmptyText(settings.courseName1) ? QString() : trimBlanks(settings.courseName1);
    form.courseName2 = isEmptyText(settings.courseName2) ? QString() : trimBlanks(settings.courseName2);

    // The user's own mail account stands in for what the club has not set;
    // what the club has set wins.
    if (isEmptyText(settings.smtpServer) || isEmptyText(settings.senderAddress)) {
        // An empty source counts as no account found, so the screen reports the account as
        // missing.
        const std::optional<MailAccount> account = mailAccount ? mailAccount() : std::nullopt;
        loaded.mailAccountMissing = !account;
        if (account) {
            form.senderAddress = account->senderAddress;
            form.smtpServer = account->smtpServer;
        }
    }
    // Each field the club has set overrides on its own: a club with only a server keeps that
    // server and takes the sender from the account.
    if (!isEmptyText(settings.senderAddress))
        form.senderAddress = trimBlanks(settings.senderAddress);
    if (!isEmptyText(settings.smtpServer))
        form.smtpServer = trimBlanks(settings.smtpServer);

    form.accessCode = trimBlanks(settings.accessCode);
    // Any stored mode other than Operator shows as member entry, and any digit count other than 4
    // shows as three-digit codes.
    form.entryMode =
        settings.entryMode.mode() == EntryMode::Operator ? EntryMode::Operator : EntryMode::Member;
    form.fourDigitCodes = settings.codeDigits == 4;
    form.manualCodes = settings.codeSelection.selection() == CodeSelection::Typed;
    form.hostDirectory = trimBlanks(settings.hostDirectory);
    form.station = QString::number(settings.station);
    form.mailUserId = trimBlanks(settings.mailUserId);

    // Asked even when the record holds the password, so the screen can say
    // where a save will keep it.
    const CredentialStore::ReadResult stored =
        store.read(mailPasswordKey(settings.mailUserId, settings.smtpServer));
    // Only Unreachable counts; a store that answers without a secret is still reachable.
    loaded.credentialStoreReachable = stored.outcome != CredentialStore::Outcome::Unreachable;
    const QString kept = trimBlanks(settings.smtpPassword);
    // A password kept in the record wins over the store's.
    form.password = kept.isEmpty() ? stored.secret : kept;

    form.helpPrompts = settings.helpPrompts.isYes();
    form.hideDesktop = settings.hideDesktop.isYes();
    return loaded;
}

QString passwordKeptInSettingsFileMessage()
{
    return QStringLiteral("No credential store is reachable on this computer, so the mail password is kept "
                          "in the settings file Ttset.txt. Only the file's owner can read it.");
}

QString accessCodeTooLongMessage()
{
    return QStringLiteral("Maximum 8 Characters");
}

bool isAccessCodeTooLong(const QString& typed)
{
    // Blanks at the ends do not count: " 12345678 " has eight characters and fits, while
    // "123456789" has nine and does not.
    return trimBlanks(typed).size() > kAccessCodeLength;
}

QString storedHostDirectory(const QString& typed)
{
    QString folder = trimBlanks(typed);
    // "data" becomes "data/", while "D:\club\" and the empty text stay as they are.
    if (!folder.isEmpty() && !folder.endsWith(u'/') && !folder.endsWith(u'\\'))
        folder += u'/';
    return folder;
}

ProgramDefaultsSave saveProgramDefaults(FileSet& files, CredentialStore& store,
                                        const ProgramDefaultsForm& form, const ProgramDefaultsForm& atLoad)
{
    const bool memberEntry = form.entryMode != EntryMode::Operator;
    const QString accessCode = trimBlanks(form.accessCode).toUpper();
    if (memberEntry && accessCode.isEmpty())
        return ProgramDefaultsSave::refused(QStringLiteral("Enter an Access Code!"),
                                            ProgramDefaultsBox::AccessCode);
    if (isAccessCodeTooLong(accessCode))
        return ProgramDefaultsSave::refused(accessCodeTooLongMessage(), ProgramDefaultsBox::AccessCode);

    // Values the screen only keeps are written when the user changed them.
    const QString hostDirectory = storedHostDirectory(form.hostDirectory);
    // Both sides are compared in stored form, so "data" and " data/ " count as the same folder,
    // and an unchanged folder is not probed again.
    const bool folderChanged = hostDirectory != storedHostDirectory(atLoad.hostDirectory);
    if (folderChanged) {
        if (auto refusal = checkDataFolder(hostDirectory, files.programDirectory()))
            return ProgramDefaultsSave::refused(refusal->message, refusal->box);
    }
    const bool stationChanged = trimBlanks(form.station) != trimBlanks(atLoad.station);
    // An empty box reads as 0. Text that is not a whole number from 0 to 32767 is refused only
    // when the box was changed; otherwise the stored number stays.
    const std::optional<qint16> station = wholeNumberEntry(form.station);
    if (stationChanged && !station)
        return ProgramDefaultsSave::refused(
            QStringLiteral("Enter a Workstation Number From 0 to %1 (0 = the server).").arg(kLargestEntry),
            ProgramDefaultsBox::Station);

    ProgramDefaultsSave result;
    ProgramDefaultsEffects& effects = result.effects;

    // The password step comes after all other checks, so a form refused earlier leaves the
    // credential store untouched.
    if (auto refusal = keepPassword(store, form, atLoad, effects.passwordInSettingsFile))
        return ProgramDefaultsSave::refused(refusal->message, refusal->box);
    const QString userId = trimBlanks(form.mailUserId);
    const QString server = trimBlanks(form.smtpServer);
    const QString password = form.password;

    // Only the screen's own fields are set; the club name and every other field keep what
    // updateSettings read under the lock.
    result.error = files.updateSettings([&](SettingsRecord& s) {
        s.entryMode.set(memberEntry ? EntryMode::Member : EntryMode::Operator);
        s.accessCode = memberEntry ? accessCode : QString();
        s.codeDigits = form.fourDigitCodes ? 4 : 3;
        s.codeSelection.set(form.manualCodes ? CodeSelection::Typed : CodeSelection::Drawn);
        s.courseName1 = trimBlanks(form.courseName1);
        s.courseName2 = trimBlanks(form.courseName2);
        s.senderAddress = trimBlanks(form.senderAddress);
        s.smtpServer = server;
        s.mailUserId = userId;
        s.smtpPassword = effects.passwordInSettingsFile ? password : QString();
        s.hideDesktop.set(form.hideDesktop);
        s.helpPrompts.set(form.helpPrompts);
        if (folderChanged)
            s.hostDirectory = hostDirectory;
        if (stationChanged)
            s.station = *station;
    });
    // After a failed write, no lock change and no reopening are reported.
    if (result.error)
        return result;

    // Member entry with a code that isCodeSet accepts locks the main screen, and operator entry
    // lifts the lock. A member form whose code isCodeSet rejects leaves the lock empty, that is,
    // as it was.
    if (memberEntry) {
        if (isCodeSet(accessCode))
            effects.lock = true;
    } else {
        effects.lock = false;
    }

    // filesReopened is set even when the opening fails, which tells the caller that the settings
    // were written.
    if (folderChanged) {
        files.closeAll();
        result.error = files.openFileSet(files.programDirectory());
        effects.filesReopened = true;
    }
    return result;
}
