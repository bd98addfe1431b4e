#pragma once

#include "restrictions/restrictiontab.h"
#include "restrictions/weekdays.h"

class FileSet;
class QLineEdit;
class QPushButton;
class QTableWidget;

// The "Weekdays" tab: the standard restriction of every weekday and member
// class of the selected course, edited through the start and end boxes and a
// click on the class's cells, stored by Save.
class WeekdaysTab : public RestrictionTab
{
    Q_OBJECT

public:
    WeekdaysTab(ScreenWindow& screen, FileSet& files, QWidget* parent = nullptr);

    bool save() override;
    void resetForCourse(int course) override;
    void focusFirstField() override;
    void watchTips(StatusTips& tips) override;

    // The grid's texts, weekday rows (Sunday first) by class cells.
    WeekdayCells cells() const;
    // A click on grid cell (`row` 1-7, `column` 0-12), as the mouse makes it.
    void clickCell(int row, int column);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGrid(QWidget* frame);
    void showTable();

    FileSet& m_files;
    int m_course = 1;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_startBox = nullptr;
    QLineEdit* m_endBox = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_exitButton = nullptr;
};
