/*
 * Parses typed entries into values, each parser returning nullopt for input it rejects.
 * wholeNumberEntry reads unsigned whole numbers. timeEntryMinutes reads times as minutes after
 * midnight, and normaliseTimeEntry gives them back as HH:MM text. decimalEntry reads signed
 * decimals.
 */
#include "settings/entries.h"

#include "data/conventions.h"

#include <QRegularExpression>

std::optional<qint16> wholeNumberEntry(QStringView typed)
{
    const QString text = trimBlanks(typed);
    // Anything over 5 characters is rejected before the loop, which keeps value far from int
    // overflow; an empty text gives 0.
    if (text.size() > 5)
        return std::nullopt;
    int value = 0;
    for (QChar ch : text) {
        if (ch.unicode() < '0' || ch.unicode() > '9')
            return std::nullopt;
        value = value * 10 + (ch.unicode() - '0');
    }
    if (value > kLargestEntry)
        return std::nullopt;
    return static_cast<qint16>(value);
}

std::optional<qint16> timeEntryMinutes(QStringView typed)
{
    const QString text = trimBlanks(typed);
    // An empty entry is 0 minutes, not a rejection.
    if (text.isEmpty())
        return 0;
    // One or two hour digits alone mean whole hours; three or four digits end
    // in the minutes; a colon stands between hours and two minute digits.
    static const QRegularExpression form(
        QStringLiteral("^(?:(\\d{1,2})|(\\d{1,2})(\\d{2})|(\\d{1,2}):(\\d{2}))$"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    int hours = 0;
    int minutes = 0;
    // For example, "8" gives 480, "1530" gives 15*60+30 = 930, and "7:05" gives 425.
    if (match.hasCaptured(1)) {
        hours = match.captured(1).toInt();
    } else if (match.hasCaptured(2)) {
        hours = match.captured(2).toInt();
        minutes = match.captured(3).toInt();
    } else {
        hours = match.captured(4).toInt();
        minutes = match.captured(5).toInt();
    }
    // Up to 24:00 (1440) is accepted; "2401", "25" and "7:60" are rejected.
    if (minutes > 59 || hours * 60 + minutes > 24 * 60)
        return std::nullopt;
    return static_cast<qint16>(hours * 60 + minutes);
}

std::optional<QString> normaliseTimeEntry(QStringView typed)
{
    const std::optional<qint16> minutes = timeEntryMinutes(typed);
    if (!minutes)
        return std::nullopt;
    return minutesToTimeText(*minutes);
}

std::optional<double> decimalEntry(QStringView typed)
{
    const QString text = trimBlanks(typed);
    static const QRegularExpression form(QStringLiteral("^[-+]?\\d{0,9}(?:\\.\\d{0,9})?$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    // The sign is stripped, so "-", "+" and "." alone give 0.
    const QString digits = text.startsWith(u'-') || text.startsWith(u'+') ? text.mid(1) : text;
    if (digits.isEmpty() || digits == u".")
        return 0.0;
    bool ok = false;
    // A leading "." gets a 0 in front: ".5" is read as "0.5".
    const QString number = digits.startsWith(u'.') ? QString(u'0' + digits) : digits;
    const double value = number.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    // The sign is put back last: "-.5" gives -0.5.
    return text.startsWith(u'-') ? -value : value;
}
