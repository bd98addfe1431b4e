#include "members/memberlistbox.h"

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
    list->addItems(result.lines);
    list->setCurrentIndex(result.selected);
    if (result.selected < 0 && !result.lines.isEmpty())
        list->showPopup();
    return result.selected;
}
