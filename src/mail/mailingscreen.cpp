#include "mail/mailingscreen.h"

#include "data/conventions.h"
#include "data/fileset.h"
#include "mail/mailing.h"
#include "members/memberlistbox.h"
#include "members/memberlookup.h"
#include "ui/help.h"
#include "ui/placement.h"
#include "ui/statustips.h"
#include "ui/toolkit.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace {

enum Tip {
    NoTip = StatusTips::kNoTip,
    MemberBoxTip,
    MemberListTip,
    AddressTip,
    SubjectTip,
    BodyTip,
    EmailTip,
    PasteTip,
    RecipientModeTip,
};

// The recipient modes in their list order; a class is its position less two.
const QStringList kRecipientModes = {QStringLiteral("Single Member"), QStringLiteral("All Members"),
                                     QStringLiteral("Men"),           QStringLiteral("Ladies"),
                                     QStringLiteral("Juniors"),       QStringLiteral("Seniors"),
                                     QStringLiteral("A Class"),       QStringLiteral("B Class")};
constexpr int kSingleMember = 0;
constexpr int kAllMembers = 1;
constexpr int kFirstClass = 2;

const QString kMemberNotFound = QStringLiteral("Member Not Found!");

// The local files among dropped addresses; folders are no attachments.
QStringList droppedFiles(const QMimeData* data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (!url.isLocalFile())
            continue;
        const QString path = url.toLocalFile();
        if (QFileInfo(path).isFile())
            files << path;
    }
    return files;
}

} // namespace

// The attachment list ------------------------------------------------------------

AttachmentList::AttachmentList(QWidget* parent) : QListWidget(parent)
{
    setAcceptDrops(true);
    viewport()->setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
}

void AttachmentList::dragEnterEvent(QDragEnterEvent* event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void AttachmentList::dragMoveEvent(QDragMoveEvent* event)
{
    if (droppedFiles(event->mimeData()).isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void AttachmentList::dropEvent(QDropEvent* event)
{
    const QStringList files = droppedFiles(event->mimeData());
    if (files.isEmpty()) {
        event->ignore();
        return;
    }
    // A copy: the files stay where they are.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    emit filesDropped(files);
}

// The screen ---------------------------------------------------------------------------

MailingScreen::MailingScreen(FileSet& files, CredentialStore& store, std::unique_ptr<SmtpTransport> transport,
                             QWidget* parent)
    : ScreenWindow(
          files,
          {QStringLiteral("cnt"), QStringLiteral("Membership Mailing"), 9600, 6900, HelpTopic::kMailing},
          parent),
      m_files(files), m_store(store), m_sender(std::move(transport))
{
    buildRecipientControls();
    buildMessageControls();
    buildBottomRow();
    joinControls();
    setUpTips(finishScreen(m_tipLine));
    fillHtmlFileList();
    m_recipientModeList->setCurrentIndex(kSingleMember);
}

MailingScreen::~MailingScreen() = default;

// Building ----------------------------------------------------------------------------------

void MailingScreen::buildRecipientControls()
{
    m_recipientModeList = list(this, QStringLiteral("Combo2"), twips(120, 120, 2400, 315), kRecipientModes);
    m_memberBox = box(this, QStringLiteral("Text1"), twips(120, 540, 1500, 315),
                      {.keys = KeyMode::Capitals, .tracking = Tracking::None});
    m_membersLabel =
        label(this, QStringLiteral("Label1"), QStringLiteral("Members"), twips(1740, 585, 840, 255));
    m_memberList = list(this, QStringLiteral("Combo1"), twips(2640, 540, 3600, 315));
    label(this, QStringLiteral("Label3"), QStringLiteral("Email Address"), twips(120, 1005, 1440, 255));
    // Addresses and subjects keep their case.
    m_addressBox = box(this, QStringLiteral("Text3"), twips(1620, 960, 4620, 315),
                       {.maxLength = 40, .tracking = Tracking::None});
    label(this, QStringLiteral("Label4"), QStringLiteral("Subject"), twips(120, 1425, 1440, 255));
    m_subjectBox =
        box(this, QStringLiteral("Text4"), twips(1620, 1380, 4620, 315), {.tracking = Tracking::None});

    m_htmlFileList = new QListWidget(this);
    m_htmlFileList->setObjectName(QStringLiteral("File1"));
    m_htmlFileList->setGeometry(twips(6480, 120, 3000, 1575));
}

void MailingScreen::buildMessageControls()
{
    m_bodyBox = new QPlainTextEdit(this);
    m_bodyBox->setObjectName(QStringLiteral("Text2"));
    m_bodyBox->setGeometry(twips(120, 1800, 9360, 2880));
    QFont fixedPitch(QStringLiteral("Liberation Mono"));
    fixedPitch.setStyleHint(QFont::Monospace);
    fixedPitch.setPointSizeF(9.75);
    m_bodyBox->setFont(fixedPitch);
    // Tab goes on to the next control, as everywhere else on the screen.
    m_bodyBox->setTabChangesFocus(true);

    label(this, QStringLiteral("Label5"), QStringLiteral("Attachment"), twips(120, 4800, 1440, 255));
    // Any file, a PDF flyer as well as a page of the program folder, without
    // a file manager to drag it from.
    m_attachButton =
        button(this, QStringLiteral("cmdAttach"), QStringLiteral("A&ttach..."), twips(1620, 4725, 1440, 330));
    m_attachmentList = new AttachmentList(this);
    m_attachmentList->setObjectName(QStringLiteral("List1"));
    m_attachmentList->setGeometry(twips(120, 5070, 6120, 1050));
}

void MailingScreen::buildBottomRow()
{
    m_authenticationCheck = check(this, QStringLiteral("Check1"), QStringLiteral("User Authentication"),
                                  twips(6480, 4800, 3000, 315));
    m_pasteButton =
        button(this, QStringLiteral("cmd1"), QStringLiteral("Paste"), twips(6480, 5220, 1440, 375));
    m_emailButton =
        button(this, QStringLiteral("cmd2"), QStringLiteral("&Email"), twips(8040, 5220, 1440, 375));
    m_exitButton =
        button(this, QStringLiteral("SSPanel3"), QStringLiteral("E&xit"), twips(8040, 5745, 1440, 375));
    m_statusLabel = label(this, QStringLiteral("Label2"), QString(), twips(120, 6240, 9360, 255));
    // The server's replies are shown as they came, never read as markup.
    m_statusLabel->setTextFormat(Qt::PlainText);
    m_tipLine = panel(this, QStringLiteral("pan1"), twips(0, 6585, 9600, 315));
}

void MailingScreen::joinControls()
{
    setTabChain({m_recipientModeList, m_memberBox, m_memberList, m_addressBox, m_subjectBox, m_bodyBox,
                 m_htmlFileList, m_attachmentList, m_attachButton, m_authenticationCheck, m_pasteButton,
                 m_emailButton, m_exitButton});
    m_memberBox->installEventFilter(this);
    m_memberList->installEventFilter(this);
    m_recipientModeList->installEventFilter(this);
    m_htmlFileList->installEventFilter(this);
    m_attachmentList->installEventFilter(this);

    connect(m_recipientModeList, &QComboBox::currentIndexChanged, this, &MailingScreen::recipientModeChosen);
    connect(m_memberList, &QComboBox::activated, this, &MailingScreen::memberChosen);
    connect(m_htmlFileList, &QListWidget::itemClicked, this, &MailingScreen::addListedFile);
    connect(m_attachmentList, &QListWidget::itemClicked, this, [](QListWidgetItem* item) { delete item; });
    connect(m_attachmentList, &AttachmentList::filesDropped, this, &MailingScreen::addDroppedFiles);
    connect(m_attachButton, &QPushButton::clicked, this, &MailingScreen::attachChosenFiles);
    connect(m_pasteButton, &QPushButton::clicked, this, &MailingScreen::pasteBody);
    connect(m_emailButton, &QPushButton::clicked, this, &MailingScreen::send);
    connect(m_exitButton, &QPushButton::clicked, this, &QWidget::close);
    connect(&m_sender, &CMHTML::statusUpdate, this, [this](const QString& text, int) { showStatus(text); });
    connect(&m_sender, &CMHTML::finished, this, &MailingScreen::sendFinished);
}

void MailingScreen::setUpTips(StatusTips* tips)
{
    m_tips = tips;
    if (!tips)
        return;
    tips->setText(MemberBoxTip,
                  QStringLiteral(" Enter member's code or up to 5 letters of name for single email"));
    tips->setText(MemberListTip, QStringLiteral(" Select member"));
    tips->setText(AddressTip, QStringLiteral(" Enter member's email address"));
    tips->setText(SubjectTip, QStringLiteral(" Subject of communication"));
    tips->setText(BodyTip, QStringLiteral(" Enter message"));
    tips->setText(EmailTip, QStringLiteral(" Send via email"));
    tips->setText(PasteTip, QStringLiteral(" Paste html script to message box"));
    tips->setText(RecipientModeTip, QStringLiteral(" Select member classification for multiple mailings"));
    tips->watch(m_memberBox, MemberBoxTip);
    tips->watch(m_addressBox, AddressTip);
    tips->watch(m_subjectBox, SubjectTip);
    tips->watch(m_bodyBox, BodyTip);
    tips->watch(m_emailButton, EmailTip);
    tips->watch(m_pasteButton, PasteTip);
}

void MailingScreen::fillHtmlFileList()
{
    const QDir folder(m_files.programDirectory());
    m_htmlFileList->clear();
    m_htmlFileList->addItems(
        folder.entryList({QStringLiteral("*.htm")}, QDir::Files, QDir::Name | QDir::IgnoreCase));
}

// The recipients ------------------------------------------------------------------------------

void MailingScreen::recipientModeChosen(int index)
{
    const bool single = index == kSingleMember;
    m_memberBox->setVisible(single);
    m_membersLabel->setVisible(single);
    m_memberList->setVisible(single);
    // A class or the whole club gets it at their stored addresses: the one
    // member's address left in the box would read as where it goes.
    if (!single) {
        m_addressBox->clear();
        m_memberBox->clear();
        m_memberList->clear();
    }
}

void MailingScreen::memberBoxLeft()
{
    const QString text = trimBlanks(m_memberBox->text());
    const qint32 value = numericValue(text);
    if (!text.isEmpty() && value == 0) {
        // The start of a last name: the members found are listed to choose from.
        fillMemberList(m_memberList, m_files, text);
        return;
    }
    if (text.size() <= 2 || value <= 0)
        return; // too short for a code
    // Members added at another workstation are found at once.
    if (const FileError error = m_files.refreshMembers()) {
        toolkit().warn(this, error.message());
        return;
    }
    const std::optional<qint16> code = numericValue16(text);
    const FileSet::MemberSearch found = code ? m_files.findMemberByCode(*code) : FileSet::MemberSearch{};
    if (found.error) {
        toolkit().warn(this, found.error.message());
        return;
    }
    if (!found) {
        // Said once the focus has settled where the user put it: a box shown
        // in the middle of a focus change takes part in it.
        QTimer::singleShot(0, this, [this] {
            if (isVisible() && !m_closing)
                toolkit().warn(this, kMemberNotFound);
        });
        return;
    }
    const MemberRecord& member = found->record;
    m_memberList->clear();
    const QString entry = QString::number(member.memberCode) + u' ' + trimBlanks(member.lastName) + u' ' +
                          member.firstName.left(12).leftJustified(12, u' ');
    // The whole lookup line stays with the entry, so choosing it again finds the member.
    m_memberList->addItem(trimTrailingBlanks(entry), memberLookupLine(member));
    m_memberList->setCurrentIndex(0);
    showMember(member);
}

void MailingScreen::memberChosen(int index)
{
    const qint32 code = codeOfListItem(m_memberList, index);
    if (code <= 0 || code > 32767)
        return;
    const FileSet::MemberSearch found = m_files.findMemberByCode(static_cast<qint16>(code));
    if (found.error) {
        toolkit().warn(this, found.error.message());
        return;
    }
    if (found)
        showMember(found->record);
}

void MailingScreen::showMember(const MemberRecord& member)
{
    m_memberBox->setText(QString::number(member.memberCode));
    m_addressBox->setText(trimTrailingBlanks(member.email));
}

void MailingScreen::filesReopened()
{
    // The member chosen belongs to the files just closed: it is chosen again
    // from the files now open.
    m_memberList->clear();
}

// The message ---------------------------------------------------------------------------------

void MailingScreen::addListedFile(QListWidgetItem* item)
{
    // The name alone: the sender finds it in the program folder.
    if (item)
        m_attachmentList->addItem(item->text());
}

void MailingScreen::addDroppedFiles(const QStringList& paths)
{
    m_attachmentList->addItems(paths);
}

void MailingScreen::attachChosenFiles()
{
    addDroppedFiles(toolkit().chooseFiles(this, QStringLiteral("Attach Files"), m_files.programDirectory()));
}

void MailingScreen::pasteBody()
{
    m_bodyBox->setPlainText(QGuiApplication::clipboard()->text());
}

// Sending ---------------------------------------------------------------------------------------

MailingRequest MailingScreen::currentRequest() const
{
    MailingRequest request;
    const int mode = m_recipientModeList->currentIndex();
    if (mode == kSingleMember) {
        request.audience = MailingAudience::SingleMember;
        // The member the list shows is the one the message goes to.
        if (!trimBlanks(m_memberList->currentText()).isEmpty())
            request.memberCode = static_cast<qint16>(
                std::clamp(codeOfListItem(m_memberList, m_memberList->currentIndex()), 0, 32767));
        request.shownAddress = m_addressBox->text();
    } else if (mode == kAllMembers) {
        request.audience = MailingAudience::AllMembers;
    } else {
        request.audience = MailingAudience::MemberClass;
        request.memberClass = mode - kFirstClass;
    }
    request.subject = m_subjectBox->text();
    request.body = m_bodyBox->toPlainText();
    for (int row = 0; row < m_attachmentList->count(); ++row)
        request.attachments << m_attachmentList->item(row)->text();
    request.authenticate = m_authenticationCheck->isChecked();
    return request;
}

void MailingScreen::send()
{
    MailingStart start;
    {
        BusyPointer busy;
        start = startMailing(m_sender, m_files, m_store, currentRequest());
        m_memberOfAddress = start.memberOfAddress;
        // The pointer stays busy until the server has had its say; a second
        // Email while one runs is the sender's to refuse.
        if (start.started && !m_sendingPointer)
            m_sendingPointer.emplace();
    }
    // The normal pointer is back before a box says why nothing was sent.
    if (start.refusal) {
        toolkit().ask({Toolkit::Icon::None, QCoreApplication::applicationName(), *start.refusal,
                       Toolkit::Buttons::Ok, this});
    } else if (start.error) {
        toolkit().warn(this, start.error.message());
    }
}

void MailingScreen::showStatus(const QString& text)
{
    m_statusLabel->setText(text);
}

void MailingScreen::sendFinished(bool sent)
{
    m_sendingPointer.reset();
    // The status line holds one line: who was left out of a message that
    // went to the others, and why, is listed in a box once the send has
    // ended. A send that reached nobody says why in the status line.
    const QStringList leftOut = leftOutLines(m_sender, m_memberOfAddress);
    if (sent && !leftOut.isEmpty() && !m_closing)
        toolkit().ask({Toolkit::Icon::Warning, Toolkit::kAttention, m_statusLabel->text(),
                       Toolkit::Buttons::Ok, this, QStringLiteral("Left out:\n") + leftOut.join(u'\n')});
}

// Events ------------------------------------------------------------------------------------------

void MailingScreen::closeEvent(QCloseEvent* event)
{
    m_closing = true;
    ScreenWindow::closeEvent(event);
}

bool MailingScreen::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::FocusIn:
        if (m_tips && watched == m_memberList)
            m_tips->selectTip(MemberListTip);
        else if (m_tips && watched == m_recipientModeList)
            m_tips->selectTip(RecipientModeTip);
        break;
    case QEvent::FocusOut: {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // Leaving for another window (a box, the list's own pop-up) is not
        // leaving the box; nor is closing the screen.
        if (watched == m_memberBox && isVisible() && !m_closing && reason != Qt::ActiveWindowFocusReason &&
            reason != Qt::PopupFocusReason && QApplication::focusWidget() != m_exitButton)
            memberBoxLeft();
        break;
    }
    case QEvent::KeyPress: {
        // The lists answer the keyboard too: Enter or Space attaches the file
        // in view, Delete takes an attachment off.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == m_htmlFileList &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
            addListedFile(m_htmlFileList->currentItem());
            return true;
        }
        if (watched == m_attachmentList && key == Qt::Key_Delete) {
            delete m_attachmentList->currentItem();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return ScreenWindow::eventFilter(watched, event);
}
