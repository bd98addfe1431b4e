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

namespace {

// A stored key without the blanks and zero bytes around it.
QByteArrayView trimmedKey(const QByteArray& key)
{
    qsizetype first = 0;
    qsizetype last = key.size();
    const auto padding = [](char c) {
        return c == ' ' || c == '\0';
    };
    while (first < last && padding(key.at(first)))
        ++first;
    while (last > first && padding(key.at(last - 1)))
        --last;
    return QByteArrayView(key).sliced(first, last - first);
}

} // namespace

MemberLookupResult memberLookup(FileSet& files, const QString& searchText)
{
    MemberLookupResult result;
    // Members added at another workstation are found at once.
    if ((result.error = files.refreshMembers()))
        return result;
    const QString typed = trimBlanks(searchText).left(kNameKeyLength);
    const qint32 value = numericValue(typed);
    if (value > 0) {
        if (value > 32767) {
            result.beep = true;
            return result;
        }
        const FileSet::MemberSearch found = files.findMemberByCode(static_cast<qint16>(value));
        if ((result.error = found.error))
            return result;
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
    const QByteArray typedBytes = Cp1252::encode(typed);
    for (const NameEntry& entry : files.nameIndex()) {
        if (entry.recordNumber <= 0)
            continue;
        if (!all && !trimmedKey(entry.key).startsWith(typedBytes))
            continue;
        MemberRecord member;
        if ((result.error = files.readMember(entry.recordNumber, member)))
            return result;
        result.lines.append(memberLookupLine(member));
    }
    return result;
}
