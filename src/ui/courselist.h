#pragma once

#include <QComboBox>

struct SettingsRecord;

// The course selector of the screens that work on one course at a time: two
// lines, the club's course names, the first course chosen when it opens.
class CourseList : public QComboBox
{
    Q_OBJECT

public:
    CourseList(QWidget* parent, const QString& name, const QRect& geometry);

    // 1 or 2.
    int course() const { return currentIndex() == 1 ? 2 : 1; }
    void setCourse(int course) { setCurrentIndex(course == 2 ? 1 : 0); }
    // The names as the settings hold them now.
    void showNames(const SettingsRecord& settings);
};
