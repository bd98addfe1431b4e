/*
 * Turns the parts of a member mailing into bytes that SMTP servers and mail readers accept:
 * address checks, header texts (plain, quoted or UTF-8 encoded words), dates, message IDs, MIME
 * parameters, base64 attachment lines and the HTML body in 7-bit or quoted-printable form. The
 * functions share no state. The helpers in the unnamed namespace serve the public functions:
 * encodedWords serves headerText and mailbox, crLfLines serves encodeBody and quotedPrintable, and
 * percentEncoded serves headerParameter and contentIdText. Body text goes through withCrLf first,
 * so the line splitting after it sees only CR LF breaks.
 */
#include "mail/mimecomposer.h"

#include <QLocale>
#include <QUuid>

namespace Mime {

namespace {

// Lines are cut only every 17 groups of four characters, so no base64 group is ever split across
// two lines.
constexpr int kFullLineGroups = 17;
constexpr int kFullLineChars = kFullLineGroups * 4;
// A quoted-printable line holds 76 characters, the soft break's "=" included.
constexpr int kQuotedLineChars = 75;
// UTF-8 bytes per encoded word: 56 base64 characters, so that "Subject: "
// and the word stay within the 78 characters a line should keep to.
constexpr int kEncodedWordBytes = 42;

bool isAtext(QChar c)
{
    // Only ASCII counts here; isLetterOrNumber alone would also pass accented and other non-ASCII
    // letters.
    if (c.unicode() >= 128)
        return false;
    if (c.isLetterOrNumber())
        return true;
    return QStringView(u"!#$%&'*+-/=?^_`{|}~").contains(c);
}

bool isDotAtom(QStringView text)
{
    if (text.isEmpty())
        return false;
    // Splitting at every dot yields an empty atom for a leading, trailing or doubled dot, as in
    // "a..b", and that empty atom fails.
    for (QStringView atom : text.split(u'.')) {
        if (atom.isEmpty())
            return false;
        for (QChar c : atom)
            if (!isAtext(c))
                return false;
    }
    return true;
}

bool isHostLabel(QStringView label)
{
    // A label is 1 to 63 ASCII letters, digits or hyphens with no hyphen at either end, so "-mail"
    // and "mail-" both fail.
    if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
        return false;
    for (QChar c : label)
        if (c.unicode() >= 128 || !(c.isLetterOrNumber() || c == u'-'))
            return false;
    return true;
}

bool isAddressLiteral(QStringView domain)
{
    // At least one character must stand between the brackets, so "[]" fails; inside, only ASCII
    // letters, digits, dots and colons are allowed.
    if (domain.size() < 3 || !domain.startsWith(u'[') || !domain.endsWith(u']'))
        return false;
    for (QChar c : domain.mid(1, domain.size() - 2))
        if (c.unicode() >= 128 || !(c.isLetterOrNumber() || c == u'.' || c == u':'))
            return false;
    return true;
}

bool isPrintableAscii(QChar c)
{
    return c.unicode() >= 0x20 && c.unicode() < 0x7f;
}

// Cuts the text into words of at most 42 UTF-8 bytes, each written as =?UTF-8?B?...?= of at most
// 68 characters, and joins them with CR LF and a blank, so every word after the first sits on its
// own continuation line.
QByteArray encodedWords(QStringView text)
{
    QByteArray out;
    QByteArray word;
    const auto flush = [&out, &word] {
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + word.toBase64() + "?=";
        word.clear();
    };
    for (qsizetype i = 0; i < text.size();) {
        // A character never straddles two words: each word must decode alone.
        const qsizetype length = (text[i].isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray character = text.mid(i, length).toUtf8();
        // A character that would push the word past 42 bytes starts a new word: with 40 bytes
        // held, a 3-byte character flushes those 40 first.
        if (word.size() + character.size() > kEncodedWordBytes)
            flush();
        word += character;
        i += length;
    }
    // Even an empty text gets one word, with nothing in it, so the result is never empty.
    if (!word.isEmpty() || out.isEmpty())
        flush();
    return out;
}

// The lines of text broken by CR LF, without their breaks.
QList<QByteArrayView> crLfLines(QByteArrayView text)
{
    QList<QByteArrayView> lines;
    qsizetype start = 0;
    // Only CR LF splits; a lone CR or LF stays inside its line. A text ending in CR LF gives a
    // last, empty line, and an empty text gives one empty line.
    for (qsizetype end; (end = text.indexOf(QByteArrayView("\r\n"), start)) >= 0; start = end + 2)
        lines.append(text.sliced(start, end - start));
    lines.append(text.sliced(start));
    return lines;
}

void appendHex(QByteArray& out, uchar byte)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    out += kHex[byte >> 4];
    out += kHex[byte & 0x0f];
}

QByteArray percentEncoded(QByteArrayView bytes, const auto& keep)
{
    QByteArray out;
    for (char c : bytes) {
        const auto byte = static_cast<uchar>(c);
        if (keep(byte)) {
            out += c;
        } else {
            out += '%';
            appendHex(out, byte);
        }
    }
    return out;
}

void appendQuotedLine(QByteArray& out, QByteArrayView line)
{
    QByteArray current;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const auto byte = static_cast<uchar>(line[i]);
        const bool last = i + 1 == line.size();
        // Printable ASCII other than "=" stands for itself, and so does a blank or tab unless it
        // ends the line. At the end of a line it is encoded as "=20" or "=09", so it never stands
        // as trailing whitespace.
        const bool literal =
            (byte >= 33 && byte <= 126 && byte != '=') || ((byte == ' ' || byte == '\t') && !last);
        const qsizetype length = literal ? 1 : 3;
        // Breaks before a character that would not fit in 75 and writes "=" and CR LF as a soft
        // break: a line of 80 "a" becomes 75 "a" plus "=", then a line of 5.
        if (current.size() + length > kQuotedLineChars) {
            out += current + "=\r\n";
            current.clear();
        }
        // A "-" that would open an encoded line is written "=2D". The length checked above was 1,
        // but on an empty line the 3 characters still fit.
        if (literal && !(byte == '-' && current.isEmpty())) {
            current += char(byte);
        } else {
            current += '=';
            appendHex(current, byte);
        }
    }
    // The last piece gets no soft break; quotedPrintable puts the CR LF between lines.
    out += current;
}

} // namespace

QByteArray base64Lines(QByteArrayView bytes)
{
    const QByteArray encoded = QByteArray::fromRawData(bytes.data(), bytes.size()).toBase64();
    // These are the characters of the complete three-byte groups, and only these are cut into
    // lines, so the padded group never starts a line of its own.
    const qsizetype fullGroupChars = bytes.size() / 3 * 4;
    QByteArray out("\r\n");
    out.reserve(encoded.size() + encoded.size() / kFullLineChars * 2 + 4);
    qsizetype at = 0;
    // A line is closed only when another full group comes, so the last line
    // keeps its full groups and takes the padded group as well.
    while (fullGroupChars - at > kFullLineChars) {
        out += QByteArrayView(encoded).sliced(at, kFullLineChars);
        out += "\r\n";
        at += kFullLineChars;
    }
    // Writes whatever is left. With no bytes nothing is left, and the result is the opening line
    // break alone.
    if (at < encoded.size())
        out += QByteArrayView(encoded).sliced(at) + QByteArrayView("\r\n");
    return out;
}

QStringList splitRecipients(const QString& list)
{
    if (list.contains(u','))
        return list.split(u',');
    if (list.contains(u';'))
        return list.split(u';');
    return {list};
}

bool isMailAddress(QStringView address)
{
    constexpr int kMaxAddress = 254;
    constexpr int kMaxLocalPart = 64;
    constexpr int kMaxDomain = 253;
    const qsizetype at = address.lastIndexOf(u'@');
    // The local part's length equals the index of the last "@"; no "@", or one at the start, gives
    // at <= 0. Because "@" is not atext, a second "@" makes the local part fail isDotAtom below.
    if (address.size() > kMaxAddress || at <= 0 || at > kMaxLocalPart)
        return false;
    const QStringView local = address.left(at);
    const QStringView domain = address.mid(at + 1);
    if (!isDotAtom(local) || domain.isEmpty() || domain.size() > kMaxDomain)
        return false;
    if (domain.startsWith(u'['))
        return isAddressLiteral(domain);
    // Every label must pass, so a trailing dot (an empty last label) fails, while a one-label
    // domain such as "localhost" passes.
    for (QStringView label : domain.split(u'.'))
        if (!isHostLabel(label))
            return false;
    return true;
}

QString mailDomain(QStringView address)
{
    const qsizetype at = address.indexOf(u'@');
    return (at < 0 ? address : address.mid(at + 1)).toString();
}

QString fileNameOf(const QString& path, bool omitExtension)
{
    // Either separator counts, whichever comes last; with none the index is -1 and the whole path
    // is kept. C:\mail\report.final.pdf without its extension gives "report.final".
    const qsizetype separator = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    QString name = path.mid(separator + 1);
    if (omitExtension) {
        const qsizetype dot = name.lastIndexOf(u'.');
        if (dot >= 0)
            name.truncate(dot);
    }
    return name;
}

QString withoutControls(QStringView text)
{
    QString clean;
    clean.reserve(text.size());
    for (QChar c : text)
        clean += (c.unicode() < 0x20 || c.unicode() == 0x7f) ? QChar(u' ') : c;
    return clean;
}

QByteArray headerText(QStringView text, int used)
{
    const QString clean = withoutControls(text);
    // Control characters are blanks by now, so only non-ASCII characters can make the text
    // non-plain.
    const bool plain = std::all_of(clean.cbegin(), clean.cend(), isPrintableAscii);
    // "=?" in plain text would read as the start of an encoded word.
    if (plain && !clean.contains(u"=?") && used + clean.size() <= kMaxLineLength)
        return clean.toLatin1();
    // Plain text that is too long for its line is also encoded: with `used` 9, a 990-character
    // ASCII subject exceeds 998 and is split into words.
    return encodedWords(clean);
}

QByteArray mailbox(QStringView displayName, QStringView address)
{
    const QString name = withoutControls(displayName).trimmed();
    const QByteArray angleAddress = '<' + address.toLatin1() + '>';
    if (name.isEmpty())
        return angleAddress;
    if (!std::all_of(name.cbegin(), name.cend(), isPrintableAscii))
        return encodedWords(name) + ' ' + angleAddress;
    QByteArray quoted("\"");
    for (QChar c : name) {
        if (c == u'"' || c == u'\\')
            quoted += '\\';
        quoted += char(c.unicode());
    }
    return quoted + "\" " + angleAddress;
}

QByteArray dateText(const QDateTime& when)
{
    // The offset is worked out in minutes and its sign taken apart from the digits, so offsets
    // that are not whole hours keep both: -30 minutes gives "-0030", and +330 gives "+0530".
    const int offsetMinutes = when.offsetFromUtc() / 60;
    const int size = std::abs(offsetMinutes);
    const QString zone = QString::asprintf("%c%02d%02d", offsetMinutes < 0 ? '-' : '+', size / 60, size % 60);
    return (QLocale::c().toString(when, u"ddd, dd MMM yyyy hh:mm:ss") + u' ' + zone).toLatin1();
}

QByteArray newMessageId(QStringView domain)
{
    return '<' + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + '@' + domain.toLatin1() + '>';
}

QByteArray headerParameter(QByteArrayView name, QStringView value)
{
    // An empty value counts as not plain and takes the extended form, with nothing after the two
    // quotes.
    const bool plain = !value.isEmpty() && std::all_of(value.begin(), value.end(), [](QChar c) {
        return isPrintableAscii(c) && c != u'"' && c != u'\\';
    });
    if (plain)
        return name.toByteArray() + "=\"" + value.toLatin1() + '"';
    const auto attributeChar = [](uchar byte) {
        return (byte < 128 && QChar(char16_t(byte)).isLetterOrNumber()) ||
               QByteArrayView("!#$&+-.^_`|~").contains(char(byte));
    };
    // "Zeugnis ä.pdf" gives filename*=utf-8''Zeugnis%20%C3%A4.pdf: the blank and both UTF-8 bytes
    // of the letter are percent-encoded.
    return name.toByteArray() + "*=utf-8''" + percentEncoded(value.toUtf8(), attributeChar);
}

QByteArray contentIdText(QStringView contentId)
{
    return percentEncoded(contentId.toUtf8(), [](uchar byte) {
        return byte >= 0x20 && byte < 0x7f && byte != '<' && byte != '>';
    });
}

QString withCrLf(const QString& text)
{
    QString out;
    out.reserve(text.size() + text.size() / 32);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A CR directly followed by LF makes one break, not two: "a CR LF LF b" becomes "a CR LF
        // CR LF b".
        if (c == u'\r' || c == u'\n') {
            out += u"\r\n";
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

EncodedBody encodeBody(const QString& body)
{
    const QByteArray text = withCrLf(body).toUtf8();
    const bool ascii =
        std::all_of(text.cbegin(), text.cend(), [](char c) { return static_cast<uchar>(c) < 128; });
    // The charset follows the bytes alone, but the transfer encoding also follows the lines: an
    // ASCII body with a 1,200-character line is us-ascii yet quoted-printable.
    bool sevenBit = ascii && !text.contains('\0');
    const QByteArray boundaryLine = "--" + kBoundary.toLatin1();
    for (QByteArrayView line : crLfLines(text)) {
        // A line over 998 bytes, or one that starts like the part boundary, cannot travel as it
        // stands. Quoted-printable shortens the one and writes the other's leading "-" as "=2D".
        if (line.size() > kMaxLineLength || line.startsWith(boundaryLine))
            sevenBit = false;
    }
    const QByteArray charset = ascii ? "us-ascii" : "utf-8";
    if (sevenBit)
        return {charset, "7bit", text};
    return {charset, "quoted-printable", quotedPrintable(text)};
}

QByteArray quotedPrintable(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size() + text.size() / 4);
    bool first = true;
    for (QByteArrayView line : crLfLines(text)) {
        // Breaks go only between lines, so a text ending in CR LF keeps its final break through
        // the empty last line that crLfLines returns.
        if (!first)
            out += "\r\n";
        first = false;
        appendQuotedLine(out, line);
    }
    return out;
}

} // namespace Mime
