#pragma once

#include "restrictions/restrictiontab.h"
#include "restrictions/tournaments.h"

class FileSet;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// What the "Tournaments" and "Seasonal" tabs share: a date box whose date's
// events fill a grid of four rows, the five entry boxes of one event, a row
// clicked to edit its event, and Accept, Save and Exit.
class EventTab : public RestrictionTab
{
    Q_OBJECT

public:
    // The control names and captions that tell the two tabs apart.
    struct Names
    {
        QString objectName;
        QString frameCaption;
        QString frame;
        QString dateBox;
        QString grid;
        std::array<QString, 5> entryBoxes; // start, end, name, players, carts
        KeyMode playersKeys;
        ScreenWindow::Tracking tracking; // whether the date and entry boxes count for "Save Changes?"
        QString acceptButton;
        QString saveButton;
        QString exitButton;
    };

    EventTab(ScreenWindow& screen, FileSet& files, const Names& names, QWidget* parent = nullptr);

    void resetForCourse(int course) override;
    void focusFirstField() override;

    // The date box left: its date's events fill the grid.
    void enterDate();
    // A click on grid row `row` (1-4), as the mouse makes it.
    void clickRow(int row);
    virtual void accept() = 0;
    // Empties the grid and the entry boxes; the date box keeps its text.
    virtual void clearEntries();

    const EventGrid& rows() const { return m_rows; }
    int selectedRow() const { return m_selectedRow; }
    bool editMark() const { return m_editMark; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The grid's rows belong to the date entered: whenever they are emptied
    // or loaded, what referred to them (the selected row, the edit mark) goes.
    virtual void forgetEdits();
    // Empties the grid and forgets the date it was loaded for.
    void clearGrid();
    void showRows();
    int firstFreeRow() const;
    // Copies the five boxes as they stand into grid row `row` and empties them.
    void copyBoxesInto(int row);
    // A Save from the keyboard while the date box has the focus: the date is
    // entered first, as a click on Save would do by leaving the box.
    void enterTypedDate();
    void watchEntryTips(StatusTips& tips, int dateTip, int entryTip, int countsTip, int gridTip,
                        int acceptTip, int saveTip);

    FileSet& m_files;
    int m_course = 1;
    EventGrid m_rows;
    int m_selectedRow = 0;
    bool m_editMark = false;
    QString m_enteredDate; // the date whose events the grid was loaded with; empty once emptied

    QGroupBox* m_frame = nullptr;
    QLineEdit* m_dateBox = nullptr;
    QTableWidget* m_grid = nullptr;
    QLabel* m_entryLabel = nullptr;
    QLineEdit* m_startBox = nullptr;
    QLineEdit* m_endBox = nullptr;
    QLineEdit* m_nameBox = nullptr;
    QLineEdit* m_playersBox = nullptr;
    QLineEdit* m_cartsBox = nullptr;
    QPushButton* m_acceptButton = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_exitButton = nullptr;

private:
    void startBoxLeft();
    bool anyAccepted() const;
};
