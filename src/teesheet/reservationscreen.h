#pragma once

#include "data/fileset.h"
#include "teesheet/booking.h"
#include "teesheet/sheet.h"
#include "ui/screenwindow.h"

#include <QSet>
#include <array>
#include <optional>

class QCheckBox;
class Report;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class StatusTips;

// "Tee Time Reservations" ("rsv"): the tee sheets of both courses for one day,
// where members and the operator book, change and cancel tee times. The
// calendar opens it for a day and a member and hides while it is open; the
// screen tells the calendar by its signals when the member was taken over and
// when it closed.
class ReservationScreen : public ScreenWindow
{
    Q_OBJECT

public:
    struct Visit
    {
        qint32 day = 0;           // the sheet day
        qint16 memberCode = 0;    // typed on the calendar; 0 = none (the guest entry in operator entry)
        bool memberEntry = false; // member entry ("M"); otherwise operator entry
        bool kiosk = false;       // the club-house terminal: full screen and on top
    };

    ReservationScreen(FileSet& files, const Visit& visit, QWidget* parent = nullptr);
    ~ReservationScreen() override;

    // Builds both sheets and shows the screen.
    void open();

    qint32 day() const { return m_visit.day; }
    int currentCourse() const { return m_course; }
    qint16 memberCode() const { return m_memberCode; }
    const TeeSheet& sheet(int course) const { return m_sheets[slot(course)]; }

    // The commands, as their buttons and keys run them.
    void saveCommand();
    void deleteCommand();
    // Delete or C typed: asks before cancelling the selected booking.
    void deleteAsking();
    void calendarCommand();
    void addCartCommand();
    // Prints the day sheet of the current course.
    void printCommand();
    // Shows the day sheet of the current course as it would print.
    void previewCommand();
    // Selects a row (1 = first tee time) of a course's grid as a click does.
    void clickRow(int course, int row);
    // Takes in what other workstations changed in the files of the sheets, as
    // the screen does by itself every couple of seconds.
    void refreshLiveSheets();
    static constexpr int kLiveSheetInterval = 2000; // ms

signals:
    // The member typed on the calendar was found: the calendar empties its box.
    void memberTaken();
    // The Calendar command: the calendar is to show again, in operator entry
    // with the member worked for in its member box.
    void calendarRequested(const QString& memberNumber);
    // The screen closed; the calendar shows again.
    void closed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    static constexpr int kTimeColumn = 0;
    static constexpr int kMarkColumn = 1;
    static constexpr int kPlayersColumn = 2;
    static constexpr int kCartsColumn = 3;
    static constexpr int kNameColumn = 4;
    static constexpr int kColumns = 5;

    static std::size_t slot(int course) { return course == 2 ? 1 : 0; }
    static QString cellText(const QTableWidget* grid, int row, int column);
    static void setCellText(QTableWidget* grid, int row, int column, const QString& text);

    // Layout (reservationlayout.cpp).
    void buildScreen();
    void buildSheets();
    void buildMemberArea();
    void buildEntryFrame();
    void buildNameFrames();
    void buildButtons();
    void setUpTips(StatusTips* tips);
    void joinKeys();

    void openForMember();
    void openForOperator();
    void setCurrentCourse(int course);
    void resetGrid(int course);
    void computeSheet(int course);
    void build(int course);
    void refreshSheet(int course);
    void showFileError(const FileError& error);
    void drawSheet(int course);
    void updateCartsFigure(int course);
    // Shows or hides the carts figure, the carts box and "Add Cart".
    void showCartControls(bool shown);
    void clearEntries();
    bool selectRow(int course, int row, bool withMemberCheck);
    void copyRowToBoxes(int course);
    int gridRowOfTime(int course, const QString& time) const;
    RowMark markOfGridRow(int course, int row) const;

    void memberBoxLeft();
    void chooseMember(int index);
    void takeMember(qint16 code);
    void showMemberInList(qint16 code);
    void showNameFramesFor(qint16 code);
    void cartsBoxLeft();
    // The day sheet of the current course, read afresh; none when it cannot
    // be read (the error was shown).
    std::optional<Report> daySheetToPrint();
    bool commandKey(QKeyEvent* key, QObject* watched);
    BookingRequest request() const;
    void showAnswer(const BookingAnswer& answer);
    bool isGuest() const;

    FileSet& m_files;
    const Visit m_visit;
    qint16 m_memberCode = 0;
    int m_course = 1;
    std::array<int, 2> m_selectedRow{};
    std::array<qint32, 2> m_editRecord{};
    std::array<TeeSheet, 2> m_sheets;
    std::array<FileSet::SheetStamp, 2> m_stamps;
    bool m_cartsHidden = false;
    // The carts the selected booking holds, and what the carts box's check
    // refused and emptied, until the box is typed into again.
    int m_heldCarts = 0;
    std::optional<int> m_refusedCarts;
    bool m_closing = false;

    // One of each per course.
    std::array<QTableWidget*, 2> m_grids{};
    std::array<QLabel*, 2> m_coursePanels{};

    QLabel* m_memberLabel = nullptr;     // "Member/Guest"
    QLineEdit* m_memberBox = nullptr;    // member code or the first letters of a last name
    QComboBox* m_memberList = nullptr;   // the members found
    QLabel* m_memberNameLabel = nullptr; // member entry: who is booking

    QLineEdit* m_teeTimeBox = nullptr;
    QLineEdit* m_playersBox = nullptr;
    QLabel* m_cartsLabel = nullptr;
    QLineEdit* m_cartsLeftBox = nullptr; // carts still free on the day
    QLineEdit* m_cartsBox = nullptr;     // carts wanted with this booking
    QCheckBox* m_nineHoleBox = nullptr;
    QPushButton* m_addCartButton = nullptr;

    QGroupBox* m_lastNamesFrame = nullptr;
    std::array<QLineEdit*, 3> m_lastNameBoxes{}; // players 2, 3 and 4

    QGroupBox* m_guestFrame = nullptr;
    QLineEdit* m_guest1Box = nullptr;
    QLineEdit* m_guest2Box = nullptr;
    QLineEdit* m_guest1CardBox = nullptr; // card or telephone of guests 1 and 2
    QLineEdit* m_guest3Box = nullptr;
    QLineEdit* m_guest4Box = nullptr;
    QLineEdit* m_guest3CardBox = nullptr; // card or telephone of guests 3 and 4

    QPushButton* m_saveButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_calendarButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_previewButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_statusLine = nullptr;

    // Boxes where letters are names, not commands.
    QSet<QObject*> m_nameBoxes;
};
