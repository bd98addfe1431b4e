#pragma once

#include "data/records.h"
#include "reports/memberselection.h"
#include "ui/screenwindow.h"

#include <optional>

class FileSet;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// "Selection" ("sel"): the options of the membership listing (mode "C") and
// of mailing labels (mode "L"): whom the report covers, where it goes and,
// for labels, the label stock. Continue runs the report; the screen closes
// as the run starts.
class SelectionScreen : public ScreenWindow
{
    Q_OBJECT

public:
    enum class Mode { Listing, Labels };

    // `parent` is the main screen, hidden while the report runs.
    SelectionScreen(FileSet& files, Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return m_mode; }
    // The open screen asked for the other report: the form as it loads in that mode.
    void setMode(Mode mode);

    // The options as chosen.
    MemberReportRequest request() const;
    // Runs the report of the current mode with the options chosen.
    void continueCommand();

protected:
    // The member chosen belongs to the files just closed.
    void filesReopened() override { forgetMember(); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void joinControls();
    void applyMode();
    MemberSelection selection() const;
    void selectionChosen();
    void destinationChosen();
    void showLabelSizes(bool shown);
    void searchBoxLeft();
    void memberChosen(int index);
    void forgetMember();

    FileSet& m_files;
    Mode m_mode;
    // "Single": the member chosen in the member list.
    std::optional<MemberRecord> m_member;
    bool m_searching = false;

    QComboBox* m_selectionList = nullptr;
    QComboBox* m_classList = nullptr;
    QLabel* m_labelSizeLabel = nullptr;
    QComboBox* m_labelSizeList = nullptr;
    QLabel* m_memberLabel = nullptr;
    QGroupBox* m_searchFrame = nullptr;
    QLineEdit* m_searchBox = nullptr; // a member code or the first letters of the last name
    QComboBox* m_memberList = nullptr;
    QGroupBox* m_destinationFrame = nullptr;
    QRadioButton* m_displayOption = nullptr;
    QRadioButton* m_printOption = nullptr;
    QPushButton* m_continueButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_statusLine = nullptr;
};
