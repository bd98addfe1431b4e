#pragma once

#include "data/fileerror.h"

#include <QString>
#include <QStringList>

class FileSet;
struct MemberRecord;

// Finding members by code or by the first letters of the last name, for every
// screen where a member is chosen from a drop-down list.
struct MemberLookupResult
{
    QStringList lines; // one line per member found, in list order
    int selected = -1; // the line to select (a search by code that found its member)
    bool beep = false; // a code that no member has
    FileError error;   // the member file could not be read
};

// `searchText` as typed: a positive number searches by code; "XX" lists every
// member; other text lists members whose name key begins with it (up to five
// characters); a negative number finds nothing.
MemberLookupResult memberLookup(FileSet& files, const QString& searchText);

// The line of a member: last name, first name as stored, then the code in the
// last five characters (beyond the list's visible width).
QString memberLookupLine(const MemberRecord& member);
// The member code of a line made by memberLookupLine.
qint32 codeOfLookupLine(const QString& line);
