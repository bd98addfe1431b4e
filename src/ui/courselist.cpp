#include "ui/courselist.h"

#include "data/conventions.h"
#include "data/records.h"

CourseList::CourseList(QWidget* parent, const QString& name, const QRect& geometry) : QComboBox(parent)
{
    setObjectName(name);
    setGeometry(geometry);
    addItems({QString(), QString()});
}

void CourseList::showNames(const SettingsRecord& settings)
{
    for (int course : {1, 2}) {
        // A course without a name yet still needs a line the user can tell apart.
        QString name = trimBlanks(settings.courseName(course));
        if (name.isEmpty())
            name = QStringLiteral("Course %1").arg(course);
        setItemText(course - 1, name + u' ');
    }
}
