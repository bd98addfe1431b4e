#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QStringView>

// The pieces of a member mailing as the mail servers and readers receive it:
// headers, the HTML part and the attachment parts. Everything here is plain
// text work; the sender (smtpsender.h) puts the pieces together.
namespace Mime {

// Every message is one multipart/related with this fixed boundary.
inline const QString kBoundary = QStringLiteral("NextMimePart");

// The bytes as base64 lines: a line break first, then lines of 68 characters
// (17 groups of three bytes), the group of a last one or two bytes added to the
// last line, which so holds up to 72 characters; every line ends in CR LF.
// No bytes give a line break alone.
QByteArray base64Lines(QByteArrayView bytes);

// The entries of a recipient list: split at every comma when it holds one,
// else at every semicolon. Empty entries are kept; the sender skips them.
QStringList splitRecipients(const QString& list);

// An address a server can take as it stands: local@domain, the local part a
// dot-atom, the domain host labels or a bracketed address literal, within the
// lengths a server accepts. Anything else (blanks, angle brackets, line breaks,
// a second "@") could change the commands or headers it is written into.
bool isMailAddress(QStringView address);
// The part after the first "@", or the whole address without one.
QString mailDomain(QStringView address);

// The last component of a path, after the last "/" or "\"; with
// `omitExtension` also without the text from its last ".".
QString fileNameOf(const QString& path, bool omitExtension);

// The text with line breaks and the other control characters made blanks: for
// showing a typed text that was refused, and for header lines.
QString withoutControls(QStringView text);

// A text for a header line: control characters (line breaks above all) become
// blanks, so a typed text can never start a header of its own. Plain ASCII
// stays as it is; other text becomes UTF-8 encoded words folded onto
// continuation lines. `used` is how much of the first line the header name
// already takes.
QByteArray headerText(QStringView text, int used);
// "Name" <address>, the name quoted or, when it is not ASCII, encoded.
QByteArray mailbox(QStringView displayName, QStringView address);
// The date as mail wants it: "Mon, 05 Mar 2012 14:03:22 +0100", in English
// whatever the desktop's language.
QByteArray dateText(const QDateTime& when);
// A new, unique message identifier "<...@domain>".
QByteArray newMessageId(QStringView domain);
// A header parameter: name="value", or the RFC 2231 form for a value that is
// not plain ASCII or holds a quote or backslash.
QByteArray headerParameter(QByteArrayView name, QStringView value);
// A content ID as it can stand between the angle brackets of a header: bytes
// outside printable ASCII, and the brackets themselves, percent-encoded the way
// a "cid:" link writes them.
QByteArray contentIdText(QStringView contentId);

// Text with every line break (CR LF, a lone LF or a lone CR) made CR LF.
QString withCrLf(const QString& text);

// The HTML part's body as it travels: plain 7-bit text when it is ASCII with
// lines a server takes, else quoted-printable.
struct EncodedBody
{
    QByteArray charset;          // "us-ascii" or "utf-8"
    QByteArray transferEncoding; // "7bit" or "quoted-printable"
    QByteArray text;             // CR LF line ends
};
EncodedBody encodeBody(const QString& body);
// Quoted-printable of text whose line breaks are CR LF: lines of at most 76
// characters, and no encoded line starts with "-", so no line of the body can
// ever read as the boundary.
QByteArray quotedPrintable(QByteArrayView text);

// The longest line a server takes, without its CR LF.
inline constexpr int kMaxLineLength = 998;

} // namespace Mime
