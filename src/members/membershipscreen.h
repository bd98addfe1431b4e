#pragma once

#include "data/records.h"
#include "members/membersave.h"
#include "ui/screenwindow.h"

#include <array>

class FileSet;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StatusTips;

// "Membership Data" ("adm"): adds members (mode "A") and edits them (mode "E").
class MembershipScreen : public ScreenWindow
{
    Q_OBJECT

public:
    enum class Mode { Add, Edit };

    MembershipScreen(FileSet& files, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // Switches an open screen to the other mode with an empty form.
    void setMode(Mode mode);
    // Writes the form: a new member in add mode, the chosen one in edit mode.
    // False when a message refused it.
    bool save();
    // Chooses a line of the member list (edit mode), as a click would.
    void chooseListLine(int index);

protected:
    // The member shown belongs to the files just closed.
    void filesReopened() override { close(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildLookupRow();
    void buildForm();
    void buildBottomRow();
    void openWebPassword();
    void joinControls();
    void setUpTips(StatusTips* tips);
    // The boxes of the record's fields, code box included.
    QList<QLineEdit*> recordBoxes() const;
    void applyMode();
    void clearForm();
    void proposeCode();
    void showMember(const MemberRecord& member);
    // The boxes as typed, for the save.
    MemberForm form() const;
    void codeBoxLeft();
    void lookupBoxLeft();
    // Edit mode: no member chosen; the form is empty until one is picked.
    void chooseNobody();

    FileSet& m_files;
    Mode m_mode;

    QLineEdit* m_codeBox = nullptr;
    QLabel* m_memberLabel = nullptr;
    QLineEdit* m_lookupBox = nullptr;  // edit mode: code or first letters of the last name
    QComboBox* m_memberList = nullptr; // edit mode: the members found
    QGroupBox* m_frame = nullptr;
    QLineEdit* m_lastNameBox = nullptr;
    QLineEdit* m_firstNameBox = nullptr;
    QLineEdit* m_streetBox = nullptr;
    QLineEdit* m_cityStateBox = nullptr;
    QLineEdit* m_postalCodeBox = nullptr;
    QLineEdit* m_cardNumberBox = nullptr;
    QLineEdit* m_phone1Box = nullptr;
    QLineEdit* m_phone2Box = nullptr;
    QLineEdit* m_emailBox = nullptr;
    QLabel* m_classLabel = nullptr;
    QComboBox* m_classList = nullptr;
    QLabel* m_reservationsPanel = nullptr;
    QLabel* m_addedLabel = nullptr; // add mode: the member just added, until the next entry
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_webPasswordButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_statusLine = nullptr;

    qint32 m_currentRecord = 0;
    qint16 m_codeAsChosen = 0;
    QString m_lookedUp;        // the lookup box's text as last searched or chosen
    qint16 m_proposedCode = 0; // the code the program drew for the member being added
    bool m_checkingCode = false;
};
