#include "mail/smtptransport.h"

namespace {

bool isHostName(QStringView host)
{
    // 253 characters is the longest a DNS name can be in its dotted text form.
    constexpr int kMaxHostName = 253;
    if (host.isEmpty() || host.size() > kMaxHostName)
        return false;
    // An empty label rejects "a..b", a leading dot and also a trailing dot such as
    // "mail.example.org.".
    for (QStringView label : host.split(u'.')) {
        if (label.isEmpty() || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
        // isLetterOrNumber alone would also pass non-ASCII letters; the check below 128 keeps
        // labels to ASCII letters, digits, '-' and '_'.
        for (QChar c : label)
            if (c.unicode() >= 128 || !(c.isLetterOrNumber() || c == u'-' || c == u'_'))
                return false;
    }
    return true;
}

// Checks only the character set and that at least one colon is present, not how the groups are
// laid out.
bool isIpv6Text(QStringView host)
{
    if (!host.contains(u':'))
        return false;
    for (QChar c : host)
        if (!(c.isDigit() || c == u':' || c == u'.' || (c.toLower() >= u'a' && c.toLower() <= u'f')))
            return false;
    return true;
}

std::optional<quint16> portNumber(QStringView text)
{
    // More than five characters cannot be a port, even with leading zeros.
    if (text.isEmpty() || text.size() > 5)
        return std::nullopt;
    for (QChar c : text)
        if (!c.isDigit() || c.unicode() >= 128)
            return std::nullopt;
    const int port = text.toInt();
    // Port 0 is refused, and so are five digits such as "99999" that exceed 65535.
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

} // namespace

std::optional<SmtpServerAddress> SmtpServerAddress::fromSetting(QStringView setting)
{
    QStringView rest = setting.trimmed();
    std::optional<bool> implicitTls;
    if (rest.startsWith(u"smtps://", Qt::CaseInsensitive)) {
        implicitTls = true;
        rest = rest.mid(8);
    } else if (rest.startsWith(u"smtp://", Qt::CaseInsensitive)) {
        implicitTls = false;
        rest = rest.mid(7);
    }

    SmtpServerAddress address;
    QStringView portText;
    if (rest.startsWith(u'[')) {
        const qsizetype close = rest.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        address.host = rest.mid(1, close - 1).toString();
        const QStringView after = rest.mid(close + 1);
        if (!after.isEmpty() && !after.startsWith(u':'))
            return std::nullopt;
        portText = after.mid(1);
        // "[::1]:" is refused: a colon after the bracket needs a port.
        if (!isIpv6Text(address.host) || (after.startsWith(u':') && portText.isEmpty()))
            return std::nullopt;
    } else if (rest.count(u':') > 1) {
        // An IPv6 address without brackets can carry no port.
        if (!isIpv6Text(rest))
            return std::nullopt;
        address.host = rest.toString();
    } else {
        const qsizetype colon = rest.indexOf(u':');
        address.host = rest.left(colon < 0 ? rest.size() : colon).toString();
        // portText is set only when a colon is present. "mail.example.org:587" gives host
        // "mail.example.org" and port text "587"; "mail.example.org:" is refused.
        if (colon >= 0 && (portText = rest.mid(colon + 1)).isEmpty())
            return std::nullopt;
        if (!isHostName(address.host))
            return std::nullopt;
    }
    if (!portText.isEmpty()) {
        const std::optional<quint16> port = portNumber(portText);
        if (!port)
            return std::nullopt;
        address.port = *port;
    }
    address.implicitTls = implicitTls.value_or(address.port == kImplicitTlsPort);
    return address;
}
