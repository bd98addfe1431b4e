#include "members/memberlistbox.h"

#include "data/conventions.h"
#include "members/memberlookup.h"
#include "ui/toolkit.h"

#include <QAbstractItemView>
#include <QComboBox>

int fillMemberList(QComboBox* list, FileSet& files, const QString& searchText)
{
    list->clear();
    list->setFocus();
    const MemberLookupResult result = memberLookup(files, searchText);
    if (result.error) {
        toolkit().warn(list->window(), result.error.message());
        return -1;
    }
    if (result.beep)
        beep();
    for (const QString& line : result.lines)
        addMemberLine(list, line);
    list->setCurrentIndex(result.selected);
    if (result.selected < 0 && !result.lines.isEmpty()) {
        list->showPopup();
        // The first name found is lit, so the arrows start from what is seen
        // and Enter takes the line that is lit.
        list->view()->setCurrentIndex(list->model()->index(0, list->modelColumn()));
    }
    return result.selected;
}

void addMemberLine(QComboBox* list, const QString& line)
{
    // The code sits beyond the list's width in the line; shown here it would
    // only crowd the names.
    list->addItem(trimTrailingBlanks(line.left(std::max(0, int(line.size()) - 5))), line);
}

qint32 codeOfListItem(const QComboBox* list, int index)
{
    if (index < 0 || index >= list->count())
        return 0;
    return codeOfLookupLine(list->itemData(index).toString());
}
