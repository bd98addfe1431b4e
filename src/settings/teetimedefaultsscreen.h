#pragma once

#include "settings/teetimedefaults.h"
#include "ui/screenwindow.h"

#include <array>

class FileSet;
class QCheckBox;
class CourseList;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class StatusTips;

// "Tee -Time Reservation Default Settings " ("tup"): the booking rules of one
// course at a time (hours, interval, lead times, grouping, carts, the weekdays
// sorted at random) and the guest entry number.
class TeeTimeDefaultsScreen : public ScreenWindow
{
    Q_OBJECT

public:
    explicit TeeTimeDefaultsScreen(FileSet& files, QWidget* parent = nullptr);

    int course() const;
    // Chooses a course in the selector, as a click would, and shows its rules.
    void chooseCourse(int course);
    // The course names changed elsewhere: the selector shows them.
    void showCourseNames();
    // Saves the selected course; false when a message refused it.
    bool save();
    // "E&xit": asks to save changed entries, then closes.
    void exitScreen();

protected:
    void settingsChanged() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBoxes();
    void buildCheckBoxes();
    void buildRandomSortFrame();
    void buildBottomRow();
    void joinControls();
    void setUpTips(StatusTips* tips);
    // Every box emptied, then filled from the course's stored rules; what it
    // fills is not an entry of the user's.
    void showCourse(int course);
    void fillCourse(int course);
    void clearForm();
    void showGroupingBoxes();
    CourseDefaultsForm currentForm() const;
    QLineEdit* boxOf(CourseDefaultsBox box) const;
    void timeBoxLeft(QLineEdit* box);

    FileSet& m_files;

    CourseList* m_courseList = nullptr;
    QLineEdit* m_minLeadBox = nullptr;
    QLineEdit* m_maxLeadBox = nullptr;
    QLineEdit* m_intervalBox = nullptr;
    QLineEdit* m_guestBox = nullptr;
    QLineEdit* m_twosomesAmBox = nullptr;
    QLineEdit* m_twosomesPmBox = nullptr;
    QLineEdit* m_cartsBox = nullptr;
    QLineEdit* m_startBox = nullptr;
    QLineEdit* m_endBox = nullptr;
    QLabel* m_twosomesLabel = nullptr;
    QLabel* m_cartsLabel = nullptr;
    QCheckBox* m_alternateCheck = nullptr;
    QCheckBox* m_namesCheck = nullptr;
    QCheckBox* m_singlesCheck = nullptr;
    QCheckBox* m_showRandomCheck = nullptr;
    QCheckBox* m_twosomesCheck = nullptr;
    QCheckBox* m_cartsCheck = nullptr;
    QGroupBox* m_randomSortFrame = nullptr;
    std::array<QCheckBox*, 7> m_randomDayChecks{}; // Sunday..Saturday, as the record keeps them
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_exitButton = nullptr;
    QLabel* m_statusLine = nullptr;
    QLabel* m_firstTeeLabel = nullptr; // the first row the stored settings give
};
