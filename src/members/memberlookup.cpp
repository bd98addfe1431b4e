#include "members/memberlookup.h"

#include "data/conventions.h"
#include "data/fileset.h"

QString memberLookupLine(const MemberRecord& member)
{
    QString first = member.firstName.left(12);
    first.replace(QChar(u'\0'), QChar(u' '));
    first += QString(12 - first.size(), u' ');
    return trimTrailingBlanks(member.lastName) + u' ' + first + QString(50, u' ') + u' ' +
           QString::number(member.memberCode);
}

qint32 codeOfLookupLine(const QString& line)
{
    return numericValue(QStringView(line).right(5));
}

MemberLookupResult memberLookup(const FileSet& files, const QString& searchText)
{
    MemberLookupResult result;
    const QString typed = trimBlanks(searchText).left(5);
    const qint32 value = numericValue(typed);
    if (value > 0) {
        const auto found = value <= 32767 ? files.findMemberByCode(static_cast<qint16>(value)) : std::nullopt;
        if (found) {
            result.lines.append(memberLookupLine(found->record));
            result.selected = 0;
        } else {
            result.beep = true;
        }
        return result;
    }
    if (value != 0 || files.memberCount() == 0)
        return result;
    const bool all = typed == u"XX";
    for (const NameEntry& entry : files.nameIndex()) {
        if (entry.recordNumber <= 0)
            continue;
        if (!all && !trimBlanks(entry.key).startsWith(typed))
            continue;
        result.lines.append(memberLookupLine(files.readMember(entry.recordNumber)));
    }
    return result;
}
