#include "settings/programdefaultsscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "settings/clubnamedialog.h"
#include "settings/credentials.h"
#include "ui/controls.h"
#include "ui/help.h"
#include "ui/keyfilter.h"
#include "ui/placement.h"
#include "ui/scaling.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFocusEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

enum Tip {
    NoTip = 0,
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

const QString kCredentialNote =
    QStringLiteral("No credential store found: password kept in Ttset.txt (owner only)");

QLineEdit* makeBox(QWidget* parent, const QString& name, const QRect& geometry, int maxLength,
                   std::optional<KeyMode> filter)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(name);
    box->setGeometry(geometry);
    if (maxLength > 0)
        box->setMaxLength(maxLength);
    if (filter)
        KeyFilter::install(box, *filter);
    return box;
}

// Secrets show one "*" for each character, whatever the desktop's style draws.
void hideTyping(QLineEdit* box)
{
    box->setEchoMode(QLineEdit::Password);
    box->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
}

QComboBox* makeList(QWidget* parent, const QString& name, const QRect& geometry, const QStringList& items)
{
    auto* list = new QComboBox(parent);
    list->setObjectName(name);
    list->setGeometry(geometry);
    list->addItems(items);
    return list;
}

} // namespace

ProgramDefaultsScreen::ProgramDefaultsScreen(FileSet& files, CredentialStore& store, QWidget* parent,
                                             MailAccountSource mailAccount)
    : ScreenWindow(parent, HelpTopic::kProgramDefaults), m_files(files), m_store(store)
{
    setObjectName(QStringLiteral("sup"));
    setWindowTitle(QStringLiteral("Program Default Settings"));
    setAttribute(Qt::WA_DeleteOnClose);
    resize(twips(0, 0, 7410, 5010).size());
    buildLists();
    buildNameBoxes();
    buildMailBoxes();
    buildDataFolder();
    buildBottomRow();
    joinControls();
    setUpTips();
    FormScaler::attach(this);
    centreOnScreen(this);

    const LoadedProgramDefaults loaded = loadProgramDefaults(m_files.settings(), m_store, mailAccount);
    m_atLoad = loaded.form;
    m_mailAccountMissing = loaded.mailAccountMissing;
    m_storeReachable = loaded.credentialStoreReachable;
    showForm(m_atLoad);
    showCredentialNote();
    m_changed = false;
}

// Building ---------------------------------------------------------------------

void ProgramDefaultsScreen::buildLists()
{
    m_entryModeList = makeList(
        this, QStringLiteral("Combo1_0"), twips(120, 120, 3540, 315),
        {QStringLiteral("Configure For Member Entry"), QStringLiteral("Configure For Operator Entry")});
    m_codeDigitsList =
        makeList(this, QStringLiteral("Combo1_1"), twips(120, 540, 3540, 315),
                 {QStringLiteral("Three Digit Member Codes"), QStringLiteral("Four Digit Member Codes")});
    m_codeSelectionList =
        makeList(this, QStringLiteral("Combo1_2"), twips(3780, 540, 3510, 315),
                 {QStringLiteral("Random Code Selection"), QStringLiteral("Manual Code Selection")});
    makeLabel(this, QStringLiteral("lblAccessCode"), QStringLiteral("Access Code"),
              twips(3780, 165, 1200, 255));
    m_accessCodeBox =
        makeBox(this, QStringLiteral("Text1_0"), twips(5040, 120, 2250, 315), 0, KeyMode::Digits);
    // A code is a secret like a password: it is typed, not shown.
    hideTyping(m_accessCodeBox);
}

void ProgramDefaultsScreen::buildNameBoxes()
{
    makeLabel(this, QStringLiteral("lblClubName"), QStringLiteral("Club Name"), twips(120, 1065, 1620, 255));
    m_clubNameBox =
        makeBox(this, QStringLiteral("Text2"), twips(1800, 1020, 4380, 315), 0, KeyMode::Capitals);
    m_clubNameBox->setReadOnly(true);
    m_clubNameBox->setFocusPolicy(Qt::NoFocus);
    m_clubNameButton = makeButton(this, QStringLiteral("cmdClubName"), QStringLiteral("&Change..."),
                                  twips(6240, 1005, 1050, 345));
    makeLabel(this, QStringLiteral("lblCourse1"), QStringLiteral("Course Name 1"),
              twips(120, 1485, 1620, 255));
    m_course1Box = makeBox(this, QStringLiteral("Text4"), twips(1800, 1440, 5490, 315), kCourseNameLength,
                           KeyMode::Capitals);
    makeLabel(this, QStringLiteral("lblCourse2"), QStringLiteral("Course Name 2"),
              twips(120, 1905, 1620, 255));
    m_course2Box = makeBox(this, QStringLiteral("Text5"), twips(1800, 1860, 5490, 315), kCourseNameLength,
                           KeyMode::Capitals);
}

void ProgramDefaultsScreen::buildMailBoxes()
{
    // Addresses, names and passwords keep their case.
    makeLabel(this, QStringLiteral("lblEmail"), QStringLiteral("Email Address/ID"),
              twips(120, 2325, 1620, 255));
    m_senderBox =
        makeBox(this, QStringLiteral("Text6"), twips(1800, 2280, 3300, 315), kAddressLength, std::nullopt);
    m_userIdBox =
        makeBox(this, QStringLiteral("Text8"), twips(5160, 2280, 2130, 315), kUserIdLength, std::nullopt);
    makeLabel(this, QStringLiteral("lblSmtp"), QStringLiteral("SMTP Address/PWD"),
              twips(120, 2745, 1620, 255));
    m_serverBox =
        makeBox(this, QStringLiteral("Text7"), twips(1800, 2700, 3300, 315), kAddressLength, std::nullopt);
    m_passwordBox = makeBox(this, QStringLiteral("Text9"), twips(5160, 2700, 2130, 315), 0, std::nullopt);
    hideTyping(m_passwordBox);
    m_credentialNote =
        makeLabel(this, QStringLiteral("lblCredentials"), kCredentialNote, twips(1800, 3045, 5490, 255));
    m_credentialNote->setWordWrap(false);
}

void ProgramDefaultsScreen::buildDataFolder()
{
    m_dataFolderFrame = new QGroupBox(QStringLiteral("Host Directory"), this);
    m_dataFolderFrame->setObjectName(QStringLiteral("Frame3"));
    m_dataFolderFrame->setGeometry(twips(120, 3330, 7170, 780));
    m_hostDirectoryBox =
        makeBox(m_dataFolderFrame, QStringLiteral("Text3"), twips(120, 330, 4080, 315), 0, std::nullopt);
    m_browseButton = makeButton(m_dataFolderFrame, QStringLiteral("cmdBrowse"), QStringLiteral("&Browse..."),
                                twips(4260, 315, 960, 345));
    makeLabel(m_dataFolderFrame, QStringLiteral("lblStation"), QStringLiteral("Workstation"),
              twips(5340, 375, 1020, 255));
    m_stationBox = makeBox(m_dataFolderFrame, QStringLiteral("txtStation"), twips(6420, 330, 600, 315), 5,
                           KeyMode::Digits);
    m_stationBox->setToolTip(QStringLiteral("0 = the server (host)"));
}

void ProgramDefaultsScreen::buildBottomRow()
{
    m_helpPromptsCheck = new QCheckBox(QStringLiteral("Display Help Prompts"), this);
    m_helpPromptsCheck->setObjectName(QStringLiteral("chk1"));
    m_helpPromptsCheck->setGeometry(twips(120, 4230, 2400, 315));
    m_hideDesktopCheck = new QCheckBox(QStringLiteral("Hide Desktop"), this);
    m_hideDesktopCheck->setObjectName(QStringLiteral("chk2"));
    m_hideDesktopCheck->setGeometry(twips(2640, 4230, 1800, 315));
    m_saveButton =
        makeButton(this, QStringLiteral("Cmd1"), QStringLiteral("Sa&ve"), twips(5160, 4200, 1020, 375));
    m_exitButton =
        makeButton(this, QStringLiteral("Cmd2"), QStringLiteral("E&xit"), twips(6270, 4200, 1020, 375));
    m_statusLine = makePanel(this, QStringLiteral("Panel3D1"), twips(0, 4695, 7410, 315));
}

void ProgramDefaultsScreen::joinControls()
{
    const QList<QWidget*> tabOrder = {
        m_entryModeList,    m_accessCodeBox,    m_codeDigitsList, m_codeSelectionList, m_clubNameButton,
        m_course1Box,       m_course2Box,       m_senderBox,      m_userIdBox,         m_serverBox,
        m_passwordBox,      m_hostDirectoryBox, m_browseButton,   m_stationBox,        m_helpPromptsCheck,
        m_hideDesktopCheck, m_saveButton,       m_exitButton};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);
    m_accessCodeBox->installEventFilter(this);
    // Only typing an access code counts as an entry the exit question asks about.
    connect(m_accessCodeBox, &QLineEdit::textEdited, this, [this] {
        m_changed = true;
        m_saved = false;
    });
    connect(m_passwordBox, &QLineEdit::textEdited, this, [this] { m_passwordTyped = true; });
    connect(m_saveButton, &QPushButton::clicked, this, [this] { save(); });
    connect(m_exitButton, &QPushButton::clicked, this, &ProgramDefaultsScreen::exitScreen);
    connect(m_browseButton, &QPushButton::clicked, this, &ProgramDefaultsScreen::chooseDataFolder);
    connect(m_clubNameButton, &QPushButton::clicked, this, &ProgramDefaultsScreen::changeClubName);
}

void ProgramDefaultsScreen::setUpTips()
{
    auto* tips = new StatusTips(this, m_statusLine, m_files.settings());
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
    tips->watch(this, NoTip);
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
        result = saveProgramDefaults(m_files, m_store, currentForm(), m_atLoad);
    }
    if (result.refusal) {
        toolkit().warn(this, result.refusal->message);
        QLineEdit* box = boxOf(result.refusal->box);
        box->setFocus();
        box->selectAll();
        return false;
    }
    if (result.error && !result.filesReopened) {
        toolkit().warn(this, result.error.message());
        return false;
    }
    m_saved = true;
    m_storeReachable = !result.passwordInSettingsFile;
    showCredentialNote();
    // The screen now starts from what is stored.
    m_atLoad = currentForm();
    m_atLoad.hostDirectory = trimBlanks(m_files.settings().hostDirectory);
    m_atLoad.accessCode = trimBlanks(m_files.settings().accessCode);
    m_atLoad.station = QString::number(m_files.settings().station);
    m_hostDirectoryBox->setText(m_atLoad.hostDirectory);
    m_accessCodeBox->setText(m_atLoad.accessCode);
    m_stationBox->setText(m_atLoad.station);

    if (result.lock)
        emit lockChanged(*result.lock);
    if (result.filesReopened) {
        emit filesReopened();
        if (result.error)
            toolkit().warn(this, result.error.message());
    }
    emit settingsSaved();
    // Said when a password just typed goes into the file; the note on the
    // screen says it for the rest of the time.
    if (result.passwordInSettingsFile && m_passwordTyped) {
        m_passwordTyped = false;
        toolkit().inform(this,
                         QStringLiteral("No credential store is reachable on this computer, so the mail "
                                        "password is kept in the settings file Ttset.txt. Only the "
                                        "file's owner can read it."));
    }
    return true;
}

void ProgramDefaultsScreen::exitScreen()
{
    if (!m_saved && m_changed) {
        if (toolkit().askTitleOnly(this, Toolkit::Icon::Question, QStringLiteral("Save Entries?"),
                                   Toolkit::Buttons::YesNo) == Toolkit::Answer::Yes &&
            !save())
            return; // the refused entries stay on the screen to be put right
    }
    close();
}

void ProgramDefaultsScreen::accessCodeLeft()
{
    if (!isAccessCodeTooLong(m_accessCodeBox->text()))
        return;
    // Said once the focus has settled where the user put it: a box shown in
    // the middle of a focus change takes part in it.
    QTimer::singleShot(0, this, [this] {
        if (!isVisible() || QApplication::activeModalWidget() ||
            !isAccessCodeTooLong(m_accessCodeBox->text()))
            return;
        toolkit().warn(this, QStringLiteral("Maximum 8 Characters"));
        m_accessCodeBox->clear();
        m_accessCodeBox->setFocus();
    });
}

void ProgramDefaultsScreen::chooseDataFolder()
{
    const QString typed = trimBlanks(m_hostDirectoryBox->text());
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
    auto* dialog = new ClubNameDialog(m_files, this);
    connect(dialog, &ClubNameDialog::saved, this, [this] {
        m_clubNameBox->setText(trimTrailingBlanks(m_files.settings().clubName));
        m_atLoad.clubName = m_clubNameBox->text();
        emit settingsSaved();
    });
    dialog->open();
}

// Events ------------------------------------------------------------------------------

void ProgramDefaultsScreen::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    if (m_mailAccountMissing) {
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
    return QWidget::eventFilter(watched, event);
}

void ProgramDefaultsScreen::closeEvent(QCloseEvent* event)
{
    // Esc and the close box leave without the question.
    m_saved = false;
    event->accept();
}
