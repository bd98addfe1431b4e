#include "members/memberlookup.h"

#include "data/conventions.h"
#include "data/fileset.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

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

// Keys whose first byte sorts at or below a blank stand before all others in
// the index. Only they can trim to something other than their own beginning.
bool startsLow(const QByteArray& key)
{
    return key.isEmpty() || static_cast<unsigned char>(key.front()) <= ' ';
}

// The lookup line of a member from the names the index keeps, written into
// one string: the same text memberLookupLine makes from the record.
QString lookupLine(const MemberNames& names)
{
    qsizetype last = static_cast<qsizetype>(names.lastName.size());
    while (last > 0 &&
           (names.lastName[std::size_t(last - 1)] == ' ' || names.lastName[std::size_t(last - 1)] == '\0'))
        --last;
    char digits[8];
    const int codeLength = std::snprintf(digits, sizeof digits, "%d", int(names.code));
    constexpr qsizetype kFirst = std::tuple_size_v<decltype(names.firstName)>;
    constexpr qsizetype kGap = 50;
    QString line(last + 1 + kFirst + kGap + 1 + codeLength, Qt::Uninitialized);
    QChar* out = line.data();
    Cp1252::decodeInto(QByteArrayView(names.lastName.data(), last), out);
    out += last;
    *out++ = u' ';
    Cp1252::decodeInto(QByteArrayView(names.firstName.data(), kFirst), out);
    for (qsizetype i = 0; i < kFirst; ++i, ++out) {
        if (*out == QChar(u'\0'))
            *out = u' ';
    }
    std::fill_n(out, kGap + 1, QChar(u' '));
    out += kGap + 1;
    for (int i = 0; i < codeLength; ++i)
        *out++ = QChar(char16_t(digits[i]));
    return line;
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
    // The refresh has just counted the member file: an empty one has an empty index.
    if (value != 0 || files.nameIndex().empty())
        return result;

    const NameIndex& index = files.nameIndex();
    const auto list = [&](const NameEntry& entry) {
        if (entry.recordNumber <= 0)
            return true;
        if (const MemberNames* names = files.memberNames(entry.recordNumber)) {
            result.lines.append(lookupLine(*names));
            return true;
        }
        MemberRecord member;
        if ((result.error = files.readMember(entry.recordNumber, member)))
            return false;
        result.lines.append(memberLookupLine(member));
        return true;
    };
    if (typed == u"XX") {
        result.lines.reserve(static_cast<qsizetype>(index.size()));
        for (const NameEntry& entry : index) {
            if (!list(entry))
                return result;
        }
        return result;
    }
    // The index is in key order, so the keys that begin with the typed text
    // stand together and are found by binary search. Keys beginning with a
    // blank or a zero byte trim to something else and are checked one by one;
    // they all stand before the others.
    const QByteArray typedBytes = Cp1252::encode(typed);
    const auto low = std::partition_point(index.begin(), index.end(),
                                          [](const NameEntry& entry) { return startsLow(entry.key); });
    for (auto it = index.begin(); it != low; ++it) {
        if (trimmedKey(it->key).startsWith(typedBytes) && !list(*it))
            return result;
    }
    if (typedBytes.isEmpty() || startsLow(typedBytes))
        return result;
    const auto first =
        std::lower_bound(low, index.end(), typedBytes,
                         [](const NameEntry& entry, const QByteArray& t) { return entry.key < t; });
    const QByteArrayView prefix(typedBytes);
    for (auto it = first; it != index.end() && QByteArrayView(it->key).startsWith(prefix); ++it) {
        if (!list(*it))
            return result;
    }
    return result;
}
