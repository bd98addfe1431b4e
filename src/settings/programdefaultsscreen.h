#pragma once

#include "settings/programdefaults.h"
#include "ui/screenwindow.h"

class CredentialStore;
class FileSet;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StatusTips;

// "Program Default Settings" ("sup"): how the club runs the program (member
// or operator entry, access code, member codes), the course names, the mail
// account, tips and kiosk, and where the shared data files are.
class ProgramDefaultsScreen : public ScreenWindow
{
    Q_OBJECT

public:
    ProgramDefaultsScreen(FileSet& files, CredentialStore& store, QWidget* parent = nullptr,
                          MailAccountSource mailAccount = userMailAccount);

    // Saves the form; false when a message refused it.
    bool save();
    // "E&xit": asks to save typed entries, then closes.
    void exitScreen();
    // The user heard in this run of the program already that no mail account
    // was found: a machine without one stays so, and is not told each time.
    void setMissingMailAccountTold(bool told) { m_mailAccountMissingTold = told; }

signals:
    // The main screen's operator functions are to be locked or unlocked now.
    void lockChanged(bool locked);
    // The user was told that no mail account was found.
    void missingMailAccountTold();

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLists();
    void buildNameBoxes();
    void buildMailBoxes();
    void buildDataFolder();
    void buildBottomRow();
    void joinControls();
    void setUpTips(StatusTips* tips);
    void showForm(const ProgramDefaultsForm& form);
    ProgramDefaultsForm currentForm() const;
    void accessCodeLeft();
    void chooseDataFolder();
    void changeClubName();
    QLineEdit* boxOf(ProgramDefaultsBox box) const;
    void showCredentialNote();

    FileSet& m_files;
    CredentialStore& m_store;
    ProgramDefaultsForm m_atLoad;
    bool m_mailAccountMissing = false;
    bool m_mailAccountMissingTold = false;
    bool m_storeReachable = true;
    bool m_passwordTyped = false;
    bool m_shown = false;

    QComboBox* m_entryModeList = nullptr;
    QComboBox* m_codeDigitsList = nullptr;
    QComboBox* m_codeSelectionList = nullptr;
    QLineEdit* m_accessCodeBox = nullptr;
    QLineEdit* m_clubNameBox = nullptr;
    QPushButton* m_clubNameButton = nullptr;
    QLineEdit* m_course1Box = nullptr;
    QLineEdit* m_course2Box = nullptr;
    QLineEdit* m_senderBox = nullptr;
    QLineEdit* m_userIdBox = nullptr;
    QLineEdit* m_serverBox = nullptr;
    QLineEdit* m_passwordBox = nullptr;
    QLabel* m_credentialNote = nullptr;
    QGroupBox* m_dataFolderFrame = nullptr;
    QLineEdit* m_hostDirectoryBox = nullptr;
    QPushButton* m_browseButton = nullptr;
    QLineEdit* m_stationBox = nullptr;
    QCheckBox* m_helpPromptsCheck = nullptr;
    QCheckBox* m_hideDesktopCheck = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_statusLine = nullptr;
};
