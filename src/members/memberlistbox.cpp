#include "members/memberlistbox.h"

#include "data/conventions.h"
#include "members/memberlookup.h"
#include "ui/toolkit.h"

#include <QComboBox>

int FillMemberList(QComboBox* list, const FileSet& files, const QString& searchText)
{
    list->clear();
    list->setFocus();
    const MemberLookupResult result = MemberLookup(files, searchText);
    if (result.beep)
        Beep();
    for (const QString& line : result.lines)
        AddMemberLine(list, line);
    list->setCurrentIndex(result.selected);
    if (result.selected < 0 && !result.lines.isEmpty())
        list->showPopup();
    return result.selected;
}

void AddMemberLine(QComboBox* list, const QString& line)
{
    // The code sits beyond the list's width in the line; shown here it would
    // only crowd the names.
    list->addItem(TrimTrailingBlanks(line.left(std::max(0, int(line.size()) - 5))), line);
}

qint32 CodeOfListItem(const QComboBox* list, int index)
{
    if (index < 0 || index >= list->count())
        return 0;
    return CodeOfLookupLine(list->itemData(index).toString());
}
