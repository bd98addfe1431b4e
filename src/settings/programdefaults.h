#pragma once

#include "data/fileerror.h"
#include "data/letters.h"
#include "data/saveanswer.h"
#include "settings/mailaccount.h"

#include <QString>
#include <functional>
#include <optional>

class CredentialStore;
class FileSet;
struct SettingsRecord;

// The club-wide settings as the program defaults screen holds them: list
// choices, box texts as typed and check boxes.
struct ProgramDefaultsForm
{
    EntryMode entryMode = EntryMode::Member;
    bool fourDigitCodes = false;
    bool manualCodes = false;
    QString accessCode;
    QString clubName; // shown only; it is changed on its own (see clubname.h)
    QString courseName1;
    QString courseName2;
    QString hostDirectory; // the data folder; empty = the program folder
    QString station;       // workstation number, 0 = the server
    QString senderAddress;
    QString smtpServer;
    QString mailUserId;
    QString password;
    bool helpPrompts = false;
    bool hideDesktop = false;
};

// What the screen shows when it opens.
struct LoadedProgramDefaults
{
    ProgramDefaultsForm form;
    // The default mail account was looked for and not found: the screen says so.
    bool mailAccountMissing = false;
    bool credentialStoreReachable = true;
};

using MailAccountSource = std::function<std::optional<MailAccount>()>;

// The form of the stored settings. The user's default mail account fills the
// sender address and server when the club has not set both; the password comes
// from wherever it was kept.
LoadedProgramDefaults loadProgramDefaults(const SettingsRecord& settings, CredentialStore& store,
                                          const MailAccountSource& mailAccount);

// The longest access code the settings hold.
inline constexpr int kAccessCodeLength = 8;
// The password the settings record can hold when no credential store can.
inline constexpr int kPasswordFieldLength = 20;

// The access code box is left with more than it can hold, and what is said then.
bool isAccessCodeTooLong(const QString& typed);
QString accessCodeTooLongMessage();

// The stored form of a data folder as typed: trimmed, separators as typed, and
// ending in a separator unless empty.
QString storedHostDirectory(const QString& typed);

// The boxes a refusal sends the user back to.
enum class ProgramDefaultsBox { AccessCode, HostDirectory, Station, Password };

struct ProgramDefaultsEffects
{
    // The lock of the main screen after the save: set, lifted, or as it was.
    std::optional<bool> lock;
    // No credential store was reachable: the password went into the settings
    // record, whose file only its owner can now read.
    bool passwordInSettingsFile = false;
    // The data folder changed and the data files were opened again there;
    // with an error, the settings were written and the opening failed.
    bool filesReopened = false;
};
using ProgramDefaultsSave = SaveAnswer<ProgramDefaultsBox, ProgramDefaultsEffects>;

// Said when a password the user just typed went into the settings file.
QString passwordKeptInSettingsFileMessage();

// Checks the form, keeps the password, writes the screen's own fields of the
// settings record (fresh under the file's lock, so what other workstations
// wrote meanwhile stays), and re-opens the data files when the data folder
// changed. `atLoad` is the form as the screen opened: values it did not change
// that the screen only keeps (data folder, workstation) are left as stored.
ProgramDefaultsSave saveProgramDefaults(FileSet& files, CredentialStore& store,
                                        const ProgramDefaultsForm& form, const ProgramDefaultsForm& atLoad);
