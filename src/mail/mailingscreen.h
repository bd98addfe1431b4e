#pragma once

#include "mail/mailing.h"
#include "mail/smtpsender.h"
#include "ui/screenwindow.h"

#include <QListWidget>
#include <memory>
#include <optional>

class CredentialStore;
class FileSet;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class SmtpTransport;
class StatusTips;
struct MemberRecord;

// The attachment list: files dropped on it from the file manager join it with
// their full paths, in the order dropped; folders do not.
class AttachmentList : public QListWidget
{
    Q_OBJECT

public:
    explicit AttachmentList(QWidget* parent = nullptr);

signals:
    void filesDropped(const QStringList& paths);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

// "Membership Mailing" ("cnt"): one HTML message, with attachments, to one
// member or in one transaction to every member or every member of a class.
// The screen gathers the request and follows the club's one sender, which it
// keeps from opening to closing, through its statuses.
class MailingScreen : public ScreenWindow
{
    Q_OBJECT

public:
    // `transport` carries the screen's messages to the server.
    MailingScreen(FileSet& files, CredentialStore& store, std::unique_ptr<SmtpTransport> transport,
                  QWidget* parent = nullptr);
    ~MailingScreen() override;

    // The screen's sender, for the settings a send takes beyond the club's
    // (how long a reply may take, one more trusted authority).
    CMHTML& sender() { return m_sender; }
    bool isSending() const { return m_sender.isSending(); }

    // "&Email": checks the form and starts sending it.
    void send();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void filesReopened() override;

private:
    void buildRecipientControls();
    void buildMessageControls();
    void buildBottomRow();
    void joinControls();
    void setUpTips(StatusTips* tips);
    void fillHtmlFileList();

    void recipientModeChosen(int index);
    void memberBoxLeft();
    void memberChosen(int index);
    void showMember(const MemberRecord& member);
    void addListedFile(QListWidgetItem* item);
    void addDroppedFiles(const QStringList& paths);
    // "Attach...": files of any type from the file dialog.
    void attachChosenFiles();
    void pasteBody();
    MailingRequest currentRequest() const;
    void showStatus(const QString& text);
    void sendFinished(bool sent);

    FileSet& m_files;
    CredentialStore& m_store;
    CMHTML m_sender;
    // Held from a send's start to its last status.
    std::optional<BusyPointer> m_sendingPointer;
    bool m_closing = false;
    // Whose each address of the send under way is, to name those left out.
    QHash<QString, QString> m_memberOfAddress;

    QComboBox* m_recipientModeList = nullptr;
    QLineEdit* m_memberBox = nullptr;
    QLabel* m_membersLabel = nullptr;
    QComboBox* m_memberList = nullptr;
    QLineEdit* m_addressBox = nullptr;
    QLineEdit* m_subjectBox = nullptr;
    QPlainTextEdit* m_bodyBox = nullptr;
    QListWidget* m_htmlFileList = nullptr;
    AttachmentList* m_attachmentList = nullptr;
    QPushButton* m_attachButton = nullptr;
    QCheckBox* m_authenticationCheck = nullptr;
    QPushButton* m_pasteButton = nullptr;
    QPushButton* m_emailButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_statusLabel = nullptr;
    QLabel* m_tipLine = nullptr;
    StatusTips* m_tips = nullptr;
};
