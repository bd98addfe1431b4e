#pragma once

#include <QString>

class FileSet;
class QComboBox;

// Runs a member search into a screen's drop-down list: the list takes the
// focus and the members found; a code that matches no member beeps. Returns
// the line a search by code selected (to be handled as the user's choice),
// or -1 when the user is to choose.
int fillMemberList(QComboBox* list, FileSet& files, const QString& searchText);

// Adds a line made by memberLookupLine. The list shows the member's name only;
// the whole line, with the code in its last five characters, stays with the item.
void addMemberLine(QComboBox* list, const QString& line);
// The member code of item `index`; 0 when there is none.
qint32 codeOfListItem(const QComboBox* list, int index);
