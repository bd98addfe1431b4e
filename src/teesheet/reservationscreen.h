#pragma once

#include "teesheet/booking.h"
#include "teesheet/sheet.h"

#include <QWidget>

#include <array>

class FileSet;
class MainScreen;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

// "Tee Time Reservations" ("rsv"): the tee sheets of both courses for one day,
// where members and the operator book, change and cancel tee times. Opened by
// the calendar for the day in its mode tag; the calendar hides while it is open.
class ReservationScreen : public QWidget
{
    Q_OBJECT

public:
    ReservationScreen(FileSet& files, MainScreen& mainScreen);
    ~ReservationScreen() override;

    qint32 day() const { return m_day; }
    int currentCourse() const { return m_course; }
    qint16 memberCode() const { return m_memberCode; }
    const TeeSheet& sheet(int course) const { return m_sheets[slot(course)]; }

    // The commands, as their buttons and keys run them.
    void saveCommand();
    void deleteCommand();
    void calendarCommand();
    void addCartCommand();
    // Selects a row (1 = first tee time) of a course's grid as a click does.
    void clickRow(int course, int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    static constexpr int kTimeColumn = 0;
    static constexpr int kMarkColumn = 1;
    static constexpr int kPlayersColumn = 2;
    static constexpr int kCartsColumn = 3;
    static constexpr int kNameColumn = 4;

    static std::size_t slot(int course) { return course == 2 ? 1 : 0; }
    static QString CellText(const QTableWidget* grid, int row, int column);
    static void SetCellText(QTableWidget* grid, int row, int column, const QString& text);
    void buildScreen();
    void setUpTips();
    void open();
    void setCurrentCourse(int course);
    void resetGrid(int course);
    void build(int course);
    void drawSheet(int course);
    void updateCartsFigure(int course);
    void hideCartControls();
    void clearEntries();
    bool selectRow(int course, int row, bool withMemberCheck);
    void copyRowToBoxes(int course);
    void memberBoxLeft();
    void chooseMember(int index);
    void takeMember(qint16 code);
    void cartsBoxLeft();
    bool commandKey(QKeyEvent* key, QObject* watched);
    BookingRequest request() const;
    void showAnswer(const BookingAnswer& answer);
    bool isMemberEntry() const;
    bool isGuest() const;

    FileSet& m_files;
    MainScreen& m_main;
    qint32 m_day = 0;
    qint16 m_memberCode = 0;
    int m_course = 1;
    std::array<int, 2> m_selectedRow{};
    std::array<qint32, 2> m_editRecord{};
    std::array<TeeSheet, 2> m_sheets;
    bool m_changed = false;
    bool m_saveMark = false;
    bool m_deleteMark = false;
    bool m_cartsHidden = false;
    bool m_closing = false;

    std::array<QTableWidget*, 2> m_grids{};
    std::array<QLabel*, 2> m_panels{};
    std::array<QLineEdit*, 7> m_text1{};
    std::array<QLineEdit*, 6> m_text2{};
    QLineEdit* m_memberBox = nullptr; // Text3
    QComboBox* m_memberList = nullptr; // Combo1
    QLabel* m_memberLabel = nullptr;   // "Member/Guest"
    QLabel* m_memberName = nullptr;    // Label2
    QLabel* m_cartsLabel = nullptr;
    QCheckBox* m_nineHole = nullptr;
    QPushButton* m_addCart = nullptr;
    QGroupBox* m_namesFrame = nullptr;
    QGroupBox* m_guestFrame = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_deleteButton = nullptr;
    QPushButton* m_calendarButton = nullptr;
    QPushButton* m_printButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_statusLine = nullptr;
};
