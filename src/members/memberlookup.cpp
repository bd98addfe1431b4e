#include "members/memberlookup.h"

#include "data/conventions.h"
#include "data/fileset.h"

QString MemberLookupLine(const MemberRecord& member)
{
    QString first = member.firstName.left(12);
    first.replace(QChar(u'\0'), QChar(u' '));
    first += QString(12 - first.size(), u' ');
    return TrimTrailingBlanks(member.lastName) + u' ' + first + QString(50, u' ') + u' ' +
           QString::number(member.memberCode);
}

qint32 CodeOfLookupLine(const QString& line)
{
    return NumericValue(QStringView(line).right(5));
}

MemberLookupResult MemberLookup(const FileSet& files, const QString& searchText)
{
    MemberLookupResult result;
    const QString t = TrimBlanks(searchText).left(5);
    const qint32 value = NumericValue(t);
    if (value > 0) {
        const auto found = value <= 32767 ? files.FindMemberByCode(static_cast<qint16>(value)) : std::nullopt;
        if (found) {
            result.lines.append(MemberLookupLine(found->record));
            result.selected = 0;
        } else {
            result.beep = true;
        }
        return result;
    }
    if (value != 0 || files.memberCount() == 0)
        return result;
    const bool all = t == u"XX";
    for (const NameEntry& entry : files.nameIndex()) {
        if (entry.recordNumber <= 0)
            continue;
        if (!all && !TrimBlanks(entry.key).startsWith(t))
            continue;
        result.lines.append(MemberLookupLine(files.readMember(entry.recordNumber)));
    }
    return result;
}
