#pragma once

#include "data/records.h"

#include <QWidget>

#include <array>

class FileSet;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

// "Membership Data" ("adm"): adds members (mode "A") and edits them (mode "E").
class MembershipScreen : public QWidget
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
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLineEdit* box(int index) const { return m_boxes[static_cast<size_t>(index)]; }
    void applyMode();
    void clearForm();
    void proposeCode();
    void showMember(const MemberRecord& member);
    void copyFormInto(MemberRecord& member) const;
    void codeBoxLeft();
    void lookupBoxLeft();

    FileSet& m_files;
    Mode m_mode;
    std::array<QLineEdit*, 16> m_boxes{}; // Text1(0)..Text1(9), Text1(15); the rest unused
    QLabel* m_memberLabel = nullptr;
    QComboBox* m_classList = nullptr;
    QComboBox* m_memberList = nullptr;
    QLabel* m_reservations = nullptr;
    QLabel* m_statusLine = nullptr;

    qint32 m_currentRecord = 0;
    qint16 m_codeAsChosen = 0;
    QString m_nameAsChosen;
    bool m_changed = false;
    bool m_saved = false;
    bool m_checkingCode = false;
    bool m_filling = false;
};
