/*
 * Builds the program defaults screen, fills it through loadProgramDefaults and saves it through
 * saveProgramDefaults. The constructor builds every control first and loads afterwards. m_atLoad
 * holds the form as loaded and is the baseline each save compares against; after every successful
 * save it is reset to what was stored. showForm and currentForm map list indices, box texts and
 * check boxes to and from ProgramDefaultsForm. eventFilter watches the access code box, and
 * messages that must not disturb a focus change or the showing of the screen are deferred with
 * zero-delay timers.
 */
#include "settings/programdefaultsscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "settings/clubnamedialog.h"
#include "settings/credentials.h"
#include "ui/help.h"
#include "ui/placement.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTime>
#include <QTimer>

namespace {

// Tip numbers continue after StatusTips::kNoTip, so no tip shares its number with "no tip".
enum Tip {
    NoTip = StatusTips::kNoTip,
    AccessCodeTip,
    Course1Tip,
    Course2Tip,
    SenderTip,
    UserIdTip,
    PasswordTip,
    SaveTip,
    ClubNameTip,
    DataFolderTip,
    StationTip,
};

// Width of the text fields the boxes fill.
constexpr int kCourseNameLength = 40;
constexpr int kAddressLength = 40;
constexpr int kUserIdLength = 20;

// Only typing an access code counts as an entry the exit question asks about.
constexpr ScreenWindow::BoxOptions kNameBox = {kCourseNameLength, KeyMode::Capitals,
                                               ScreenWindow::Tracking::None};
// No key mode is set, so addresses keep their case.
constexpr ScreenWindow::BoxOptions kAddressBox = {kAddressLength, std::nullopt, ScreenWindow::Tracking::None};
constexpr ScreenWindow::BoxOptions kPlainBox = {0, std::nullopt, ScreenWindow::Tracking::None};

// Shown under the mail boxes only while no credential store is reachable; see showCredentialNote.
const QString kCredentialNote =
    QStringLiteral("No credential store found: password kept in Ttset.txt (owner only)");
} // namespace

ProgramDefaultsScreen::ProgramDefaultsScreen(FileSet& files, CredentialStore& store, QWidget* parent,
                                             MailAccountSource mailAccount)
    : ScreenWindow(files,
                   {QStringLiteral("sup"), QStringLiteral("Program Default Settings"), 7410, 5010,
                    HelpTopic::kProgramDefaults},
                   parent),
      m_files(files), m_store(store)
{
    buildLists();
    buildNameBoxes();
    buildMailBoxes();
    buildDataFolder();
    buildBottomRow();
    joinControls();
    setUpTips(finishScreen(m_statusLine));

    // Loading comes after every box exists. m_atLoad is what save later compares against to tell
    // which kept values the user changed.
    const LoadedProgramDefaults loaded = loadProgramDefaults(m_files.settings(), m_store, mailAccount);
    m_atLoad = loaded.form;
    m_mailAccountMissing = loaded.mailAccountMissing;
    m_storeReachable = loaded.credentialStoreReachable;
    showForm(m_atLoad);
    showCredentialNote();
}

// Building ---------------------------------------------------------------------

void ProgramDefaultsScreen::buildLists()
{
    // The item order matters: showForm and currentForm read index 0 as member entry and 1 as
    // operator entry, and do the same for the other two lists.
    m_entryModeList =
        list(this, QStringLiteral("Combo1_0"), twips(120, 120, 3540, 315),
             {QStringLiteral("Configure For Member Entry"), QStringLiteral("Configure For Operator Entry")});
    m_codeDigitsList =
        list(this, QStringLiteral("Combo1_1"), twips(120, 540, 3540, 315),
             {QStringLiteral("Three Digit Member Codes"), QStringLiteral("Four Digit Member Codes")});
    m_codeSelectionList =
        list(this, QStringLiteral("Combo1_2"), twips(3780, 540, 3510, 315),
             {QStringLiteral("Random Code Selection"), QStringLiteral("Manual Code Selection")});
    label(this, QStringLiteral("lblAccessCode"), QStringLiteral("Access Code"), twips(3780, 165, 1200, 255));
    // A code is a secret like a password: it is typed, not shown.
    m_accessCodeBox = box(this, QStringLiteral("Text1_0"), twips(5040, 120, 2250, 315),
                          {.keys = KeyMode::Digits, .secret = true});
}

void ProgramDefaultsScreen::buildNameBoxes()
{
    label(this, QStringLiteral("lblClubName"), QStringLiteral("Club Name"), twips(120, 1065, 1620, 255));
    m_clubNameBox = box(this, QStringLiteral("Text2"), twips(1800, 1020, 4380, 315),
                        {.keys = KeyMode::Capitals, .tracking = Tracking::None});
    // The club name can only be shown here; the Change button's dialog edits it, and
    // saveProgramDefaults never writes it.
    m_clubNameBox->setReadOnly(true);
    m_clubNameBox->setFocusPolicy(Qt::NoFocus);
    m_clubNameButton = button(this, QStringLiteral("cmdClubName"), QStringLiteral("&Change..."),
                              twips(6240, 1005, 1050, 345));
    label(this, QStringLiteral("lblCourse1"), QStringLiteral("Course Name 1"), twips(120, 1485, 1620, 255));
    m_course1Box = box(this, QStringLiteral("Text4"), twips(1800, 1440, 5490, 315), kNameBox);
    label(this, QStringLiteral("lblCourse2"), QStringLiteral("Course Name 2"), twips(120, 1905, 1620, 255));
    m_course2Box = box(this, QStringLiteral("Text5"), twips(1800, 1860, 5490, 315), kNameBox);
}

void ProgramDefaultsScreen::buildMailBoxes()
{
    // Addresses, names and passwords keep their case.
    label(this, QStringLiteral("lblEmail"), QStringLiteral("Email Address/ID"), twips(120, 2325, 1620, 255));
    m_senderBox = box(this, QStringLiteral("Text6"), twips(1800, 2280, 3300, 315), kAddressBox);
    m_userIdBox = box(this, QStringLiteral("Text8"), twips(5160, 2280, 2130, 315),
                      {.maxLength = kUserIdLength, .tracking = Tracking::None});
    label(this, QStringLiteral("lblSmtp"), QStringLiteral("SMTP Address/PWD"), twips(120, 2745, 1620, 255));
    m_serverBox = box(this, QStringLiteral("Text7"), twips(1800, 2700, 3300, 315), kAddressBox);
    m_passwordBox = box(this, QStringLiteral("Text9"), twips(5160, 2700, 2130, 315),
                        {.tracking = Tracking::None, .secret = true});
    // The constructor's call to showCredentialNote hides the note when the store answered.
    m_credentialNote =
        label(this, QStringLiteral("lblCredentials"), kCredentialNote, twips(1800, 3045, 5490, 255));
    m_credentialNote->setWordWrap(false);
}

void ProgramDefaultsScreen::buildDataFolder()
{
    m_dataFolderFrame = new QGroupBox(QStringLiteral("Host Directory"), this);
    m_dataFolderFrame->setObjectName(QStringLiteral("Frame3"));
    m_dataFolderFrame->setGeometry(twips(120, 3330, 7170, 780));
    m_hostDirectoryBox =
        box(m_dataFolderFrame, QStringLiteral("Text3"), twips(120, 330, 4080, 315), kPlainBox);
    m_browseButton = button(m_dataFolderFrame, QStringLiteral("cmdBrowse"), QStringLiteral("&Browse..."),
                            twips(4260, 315, 960, 345));
    label(m_dataFolderFrame, QStringLiteral("lblStation"), QStringLiteral("Workstation"),
          twips(5340, 375, 1020, 255));
    // Five digits hold 32767, the largest station number; save refuses anything above it.
    m_stationBox = box(m_dataFolderFrame, QStringLiteral("txtStation"), twips(6420, 330, 600, 315),
                       {.maxLength = 5, .keys = KeyMode::Digits, .tracking = Tracking::None});
    m_stationBox->setToolTip(QStringLiteral("0 = the server (host)"));
}

void ProgramDefaultsScreen::buildBottomRow()
{
    m_helpPromptsCheck = check(this, QStringLiteral("chk1"), QStringLiteral("Display Help Prompts"),
                               twips(120, 4230, 2400, 315));
    m_hideDesktopCheck =
        check(this, QStringLiteral("chk2"), QStringLiteral("Hide Desktop"), twips(2640, 4230, 1800, 315));
    m_saveButton =
        button(this, QStringLiteral("Cmd1"), QStringLiteral("Sa&ve"), twips(5160, 4200, 1020, 375));
    m_exitButton =
        button(this, QStringLiteral("Cmd2"), QStringLiteral("E&xit"), twips(6270, 4200, 1020, 375));
    m_statusLine = panel(this, QStringLiteral("Panel3D1"), twips(0, 4695, 7410, 315));
}

void ProgramDefaultsScreen::joinControls()
{
    // This order is the screen's Tab order.
    const QList<QWidget*> tabOrder = {
        m_entryModeList,    m_accessCodeBox,    m_codeDigitsList, m_codeSelectionList, m_clubNameButton,
        m_course1Box,       m_course2Box,       m_senderBox,      m_userIdBox,         m_serverBox,
        m_passwordBox,      m_hostDirectoryBox, m_browseButton,   m_stationBox,        m_helpPromptsCheck,
        m_hideDesktopCheck, m_saveButton,       m_exitButton};
    setTabChain(tabOrder);
    // Focus entering and leaving the access code box reaches eventFilter.
    m_accessCodeBox->installEventFilter(this);
    // textEdited fires for the user's typing but not for setText, so filling the form does not
    // count. save uses this flag to say once that a typed password went into the settings file.
    connect(m_passwordBox, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exitButton, &QPushButton::clicked, this, &ProgramDefaultsScreen::exitScreen);
    connect(m_browseButton, &QPushButton::clicked, this, &ProgramDefaultsScreen::chooseDataFolder);
    connect(m_clubNameButton, &QPushButton::clicked, this, &ProgramDefaultsScreen::changeClubName);
}

void ProgramDefaultsScreen::setUpTips(StatusTips* tips)
{
    tips->setText(AccessCodeTip, QStringLiteral(" Restricted access password. Maximum 8 numerics"));
    tips->setText(Course1Tip, QStringLiteral(" Enter the name of the first golf course"));
    tips->setText(Course2Tip, QStringLiteral(" Enter the name of the second golf course"));
    tips->setText(SenderTip, QStringLiteral(" Enter the company email address"));
    tips->setText(UserIdTip, QStringLiteral(" User Name or Account ID"));
    tips->setText(PasswordTip, QStringLiteral(" Password"));
    tips->setText(SaveTip, QStringLiteral(" Save Settings"));
    tips->setText(ClubNameTip, QStringLiteral(" Club name shown on the main screen, reports and mail. Click "
                                              "Change to edit it"));
    tips->setText(DataFolderTip,
                  QStringLiteral(" Folder of the data files, shared by all workstations. Empty = "
                                 "the program folder"));
    tips->setText(StationTip, QStringLiteral(" Workstation number. 0 = the server (host)"));
    // Each watched control puts its tip on the status line; the Exit button puts none.
    tips->watch(m_accessCodeBox, AccessCodeTip);
    tips->watch(m_course1Box, Course1Tip);
    tips->watch(m_course2Box, Course2Tip);
    tips->watch(m_senderBox, SenderTip);
    tips->watch(m_userIdBox, UserIdTip);
    tips->watch(m_passwordBox, PasswordTip);
    tips->watch(m_saveButton, SaveTip);
    tips->watch(m_exitButton, NoTip);
    tips->watch(m_clubNameBox, ClubNameTip);
    tips->watch(m_clubNameButton, ClubNameTip);
    tips->watch(m_hostDirectoryBox, DataFolderTip);
    tips->watch(m_browseButton, DataFolderTip);
    tips->watch(m_stationBox, StationTip);
}

// The form -----------------------------------------------------------------------

void ProgramDefaultsScreen::showForm(const ProgramDefaultsForm& form)
{
    // Index 1 is the second item of each list as buildLists made it.
    m_entryModeList->setCurrentIndex(form.entryMode == EntryMode::Operator ? 1 : 0);
    m_codeDigitsList->setCurrentIndex(form.fourDigitCodes ? 1 : 0);
    m_codeSelectionList->setCurrentIndex(form.manualCodes ? 1 : 0);
    m_accessCodeBox->setText(form.accessCode);
    m_clubNameBox->setText(form.clubName);
    m_course1Box->setText(form.courseName1);
    m_course2Box->setText(form.courseName2);
    m_hostDirectoryBox->setText(form.hostDirectory);
    m_stationBox->setText(form.station);
    m_senderBox->setText(form.senderAddress);
    m_serverBox->setText(form.smtpServer);
    m_userIdBox->setText(form.mailUserId);
    m_passwordBox->setText(form.password);
    m_helpPromptsCheck->setChecked(form.helpPrompts);
    m_hideDesktopCheck->setChecked(form.hideDesktop);
}

ProgramDefaultsForm ProgramDefaultsScreen::currentForm() const
{
    ProgramDefaultsForm form;
    // This reverses showForm's mapping. Texts are taken as typed, and saveProgramDefaults does the
    // trimming.
    form.entryMode = m_entryModeList->currentIndex() == 1 ? EntryMode::Operator : EntryMode::Member;
    form.fourDigitCodes = m_codeDigitsList->currentIndex() == 1;
    form.manualCodes = m_codeSelectionList->currentIndex() == 1;
    form.accessCode = m_accessCodeBox->text();
    form.clubName = m_clubNameBox->text();
    form.courseName1 = m_course1Box->text();
    form.courseName2 = m_course2Box->text();
    form.hostDirectory = m_hostDirectoryBox->text();
    form.station = m_stationBox->text();
    form.senderAddress = m_senderBox->text();
    form.smtpServer = m_serverBox->text();
    form.mailUserId = m_userIdBox->text();
    form.password = m_passwordBox->text();
    form.helpPrompts = m_helpPromptsCheck->isChecked();
    form.hideDesktop = m_hideDesktopCheck->isChecked();
    return form;
}

QLineEdit* ProgramDefaultsScreen::boxOf(ProgramDefaultsBox box) const
{
    switch (box) {
    case ProgramDefaultsBox::AccessCode:
        return m_accessCodeBox;
    case ProgramDefaultsBox::HostDirectory:
        return m_hostDirectoryBox;
    case ProgramDefaultsBox::Station:
        return m_stationBox;
    case ProgramDefaultsBox::Password:
        return m_passwordBox;
    }
    // Reached only by a value outside the enum's cases, which falls back to the access code box.
    return m_accessCodeBox;
}

void ProgramDefaultsScreen::showCredentialNote()
{
    m_credentialNote->setVisible(!m_storeReachable);
}

// Commands -------------------------------------------------------------------------

bool ProgramDefaultsScreen::save()
{
    ProgramDefaultsSave result;
    {
        // The credential store may take a moment to answer.
        BusyPointer busy;
        // BusyPointer's scope ends before any message below, so the pointer is back to normal when
        // one shows.
        result = saveProgramDefaults(m_files, m_store, currentForm(), m_atLoad);
    }
    const ProgramDefaultsEffects& effects = result.effects;
    if (result.isRefused()) {
        // Nothing was written; the user is put back in the box the refusal names.
        showRefusal(*result.refusal, boxOf(result.refusal->box));
        return false;
    }
    // An error without a reopening means the record was not written, so the screen stays unsaved.
    // After a reopening the settings were written, so the save goes on and the error is shown
    // after the notices.
    if (result.error && !effects.filesReopened) {
        toolkit().warn(this, result.error.message());
        return false;
    }
    markSaved();
    m_statusLine->setText(
        QStringLiteral(" Saved at %1").arg(QTime::currentTime().toString(QStringLiteral("HH:mm"))));
    // After a save, the note follows whether the password went into the file; an empty password
    // leaves it hidden.
    m_storeReachable = !effects.passwordInSettingsFile;
    showCredentialNote();
    // The screen now starts from what is stored.
    m_atLoad = currentForm();
    // The kept values are reread as stored, so the boxes show them as the record holds them. For
    // example, a typed "data" shows as "data/", a changed station "007" shows as "7", and an
    // unchanged invalid station goes back to its stored number.
    m_atLoad.hostDirectory = trimBlanks(m_files.settings().hostDirectory);
    m_atLoad.accessCode = trimBlanks(m_files.settings().accessCode);
    m_atLoad.station = QString::number(m_files.settings().station);
    m_hostDirectoryBox->setText(m_atLoad.hostDirectory);
    m_accessCodeBox->setText(m_atLoad.accessCode);
    m_stationBox->setText(m_atLoad.station);

    // An empty lock means the main screen keeps its current lock state.
    if (effects.lock)
        emit lockChanged(*effects.lock);
    if (effects.filesReopened) {
        // Listeners hear of the reopening before the error is shown.
        emit m_files.notices().filesReopened();
        if (result.error)
            toolkit().warn(this, result.error.message());
    }
    emit m_files.notices().settingsChanged();
    // Said when a password just typed goes into the file; the note on the
    // screen says it for the rest of the time.
    if (effects.passwordInSettingsFile && m_passwordTyped) {
        m_passwordTyped = false;
        toolkit().inform(this, passwordKeptInSettingsFileMessage());
    }
    return true;
}

void ProgramDefaultsScreen::exitScreen()
{
    // save's true or false is handed back to exitAsking, so it can tell whether the save went
    // through.
    exitAsking({LeaveQuestion::Wording::SaveEntries, [this] {
                    return save();
                }});
}

void ProgramDefaultsScreen::accessCodeLeft()
{
    if (!isAccessCodeTooLong(m_accessCodeBox->text()))
        return;
    // Said once the focus has settled where the user put it: a box shown in
    // the middle of a focus change takes part in it.
    QTimer::singleShot(0, this, [this] {
        // These are checked again when the timer fires, because the screen may have been hidden, a
        // modal dialog may be up, or the box may have been edited meanwhile.
        if (!isVisible() || QApplication::activeModalWidget() ||
            !isAccessCodeTooLong(m_accessCodeBox->text()))
            return;
        toolkit().warn(this, accessCodeTooLongMessage());
        // The code is cleared rather than cut to eight digits, and focus returns so it is entered
        // again.
        m_accessCodeBox->clear();
        m_accessCodeBox->setFocus();
    });
}

void ProgramDefaultsScreen::chooseDataFolder()
{
    const QString typed = trimBlanks(m_hostDirectoryBox->text());
    // The folder dialog opens at the typed folder, resolved against the program folder when it is
    // relative, or at the program folder when the box is empty.
    QString start = m_files.programDirectory();
    if (!typed.isEmpty()) {
        const QString folder = FileSet::dataDirectoryOf(typed);
        start = QDir::isAbsolutePath(folder) ? folder : QDir(m_files.programDirectory()).filePath(folder);
    }
    const QString chosen =
        toolkit().chooseFolder(this, QStringLiteral("Data Folder"), QDir::cleanPath(start));
    if (chosen.isEmpty())
        return;
    // The program folder itself is written as "empty", as a new club has it.
    const QString program = QDir(m_files.programDirectory()).canonicalPath();
    m_hostDirectoryBox->setText(QDir(chosen).canonicalPath() == program ? QString()
                                                                        : storedHostDirectory(chosen));
}

void ProgramDefaultsScreen::changeClubName()
{
    // The dialog is parented to the screen, and open() shows it window-modal without waiting here.
    auto* dialog = new ClubNameDialog(m_files, this);
    connect(dialog, &ClubNameDialog::saved, this, [this] {
        // Only the club name box and the baseline change, so the user's other unsaved edits stay
        // in place.
        m_clubNameBox->setText(trimTrailingBlanks(m_files.settings().clubName));
        m_atLoad.clubName = m_clubNameBox->text();
        emit m_files.notices().settingsChanged();
    });
    dialog->open();
}

// Events ------------------------------------------------------------------------------

void ProgramDefaultsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The rest runs on the first showing only.
    if (m_shown)
        return;
    m_shown = true;
    if (m_mailAccountMissing && !m_mailAccountMissingTold) {
        m_mailAccountMissingTold = true;
        // The signal is emitted before the message, and m_mailAccountMissingTold keeps both to a
        // single time for this screen.
        emit missingMailAccountTold();
        // Said once the screen is up, so the box belongs to it.
        QTimer::singleShot(0, this, [this] {
            toolkit().ask({Toolkit::Icon::None, QCoreApplication::applicationName(),
                           QStringLiteral("Unable to Find Email Addresses. Enter Manually"),
                           Toolkit::Buttons::Ok, this});
        });
    }
}

bool ProgramDefaultsScreen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_accessCodeBox) {
        if (event->type() == QEvent::FocusIn) {
            // The caret goes to the start, after the box has placed it.
            QTimer::singleShot(0, m_accessCodeBox, [box = m_accessCodeBox] {
                box->deselect();
                box->setCursorPosition(0);
            });
        } else if (event->type() == QEvent::FocusOut && isVisible() &&
                   static_cast<QFocusEvent*>(event)->reason() != Qt::ActiveWindowFocusReason) {
            accessCodeLeft();
        }
    }
    // The event still goes on to the box as usual.
    return QWidget::eventFilter(watched, event);
}
