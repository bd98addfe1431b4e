/*
 * Turns a membership request into a run name and into the members it covers. "Single" uses the
 * record already in the request and never reads the files. "Total" and "ByClass" refresh the
 * member file, then walk the name index in its order, reading each record and filtering it.
 */
#include "reports/memberselection.h"

#include "data/conventions.h"
#include "data/fileset.h"

QString selectionName(const MemberReportRequest& request)
{
    switch (request.selection) {
    case MemberSelection::Total:
        break;
    case MemberSelection::ByClass:
        if (const std::optional<MemberClassName> name = classOf(request.memberClass))
            return name->listName;
        return QString();
    case MemberSelection::Single:
        if (request.member)
            return trimBlanks(
                QString(trimBlanks(request.member->firstName) + u' ' + trimBlanks(request.member->lastName)));
        return QString();
    }
    // "Total" breaks out of the switch to reach this line. A selection value outside the three
    // cases lands here too.
    return QStringLiteral("TOTAL");
}

FileError forEachSelectedMember(FileSet& files, const MemberReportRequest& request,
                                const std::function<void(const MemberRecord&)>& visit)
{
    if (request.selection == MemberSelection::Single) {
        if (request.member && !isEmptyText(request.member->lastName))
            visit(*request.member);
        return {};
    }
    if (const FileError error = files.refreshMembers())
        return error;
    for (const NameEntry& entry : files.nameIndex()) {
        // Index entries with a record number of zero or less point at no record, so they are
        // skipped rather than read.
        if (entry.recordNumber <= 0)
            continue;
        MemberRecord member;
        if (const FileError error = files.readMember(entry.recordNumber, member))
            return error;
        if (isEmptyText(member.lastName))
            continue;
        if (request.selection == MemberSelection::ByClass && member.memberClass != request.memberClass)
            continue;
        visit(member);
    }
    return {};
}
