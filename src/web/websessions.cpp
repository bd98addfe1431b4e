/*
 * Keeps signed-in sessions in a hash keyed by a random hex id, and checks sign-in form tokens with
 * an HMAC-SHA256 under a key drawn once per instance, so nothing is stored for them. open prunes
 * idle sessions, then evicts the least recently seen session of the member and then of anyone
 * before inserting. find erases a session idle past the limit and otherwise refreshes its
 * lastSeen. A sign-in token is the issue time, a dot and the hex MAC over the visitor cookie and
 * that time, so signInTokenMatches needs only the cookie, the clock and the key.
 */
#include "web/websessions.h"

#include <QMessageAuthenticationCode>
#include <QRandomGenerator>

namespace {

// The count is filled in whole 32-bit words from the system generator: the 32 bytes of kTokenBytes
// are 8 words.
QByteArray randomBytes(int count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          count / int(sizeof(quint32)));
    return bytes;
}

QByteArray randomToken()
{
    // 32 random bytes become 64 lowercase hex characters, exactly the form isVisitorCookie
    // accepts.
    return randomBytes(WebSessions::kTokenBytes).toHex();
}

// The XOR of every byte pair is ORed together rather than returning at the first difference, so
// the time taken does not depend on where two tokens of equal length differ; only a length
// mismatch returns early.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    if (a.size() != b.size())
        return false;
    char difference = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        difference = static_cast<char>(difference | (a[i] ^ b[i]));
    return difference == 0;
}

} // namespace

WebSessions::WebSessions(Clock clock) : m_clock(std::move(clock)), m_key(randomBytes(kTokenBytes)) {}

WebSessions::Session WebSessions::open(qint16 memberCode)
{
    const qint64 now = m_clock();
    prune(now);
    qsizetype held = 0;
    for (const Session& session : std::as_const(m_sessions))
        held += session.memberCode == memberCode ? 1 : 0;
    // A member already holding 10 loses his least recently seen session before the new one goes
    // in, so he never holds more than 10.
    if (held >= kSessionsPerMember)
        dropLeastRecent(memberCode);
    // Passing 0 makes dropLeastRecent consider every session, whoever holds it.
    if (m_sessions.size() >= kMostSessions)
        dropLeastRecent(0);
    Session session{randomToken(), randomToken(), memberCode, now};
    m_sessions.insert(session.id, session);
    return session;
}

void WebSessions::dropLeastRecent(qint16 memberCode)
{
    auto oldest = m_sessions.end();
    for (auto it = m_sessions.begin(); it != m_sessions.end(); ++it) {
        if ((memberCode == 0 || it->memberCode == memberCode) &&
            (oldest == m_sessions.end() || it->lastSeen < oldest->lastSeen))
            oldest = it;
    }
    if (oldest != m_sessions.end())
        m_sessions.erase(oldest);
}

std::optional<WebSessions::Session> WebSessions::find(const QByteArray& id)
{
    const auto found = m_sessions.find(id);
    if (found == m_sessions.end())
        return std::nullopt;
    const qint64 now = m_clock();
    // A session idle past 30 minutes is erased here at once instead of waiting for the next prune.
    if (now - found->lastSeen > kIdleLimitMs) {
        m_sessions.erase(found);
        return std::nullopt;
    }
    // The stored entry is refreshed, so use keeps a session alive; the returned copy carries the
    // new time.
    found->lastSeen = now;
    return *found;
}

void WebSessions::close(const QByteArray& id)
{
    m_sessions.remove(id);
}

bool WebSessions::csrfMatches(const Session& session, const QByteArray& token)
{
    return sameBytes(token, session.csrf);
}

QByteArray WebSessions::newVisitorCookie()
{
    return randomToken();
}

bool WebSessions::isVisitorCookie(const QByteArray& cookie)
{
    if (cookie.size() != 2 * kTokenBytes)
        return false;
    return std::all_of(cookie.begin(), cookie.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

QByteArray WebSessions::signature(const QByteArray& visitorCookie, qint64 issued) const
{
    return QMessageAuthenticationCode::hash(visitorCookie + '.' + QByteArray::number(issued), m_key,
                                            QCryptographicHash::Sha256)
        .toHex();
}

QByteArray WebSessions::signInToken(const QByteArray& visitorCookie) const
{
    const qint64 issued = m_clock();
    return QByteArray::number(issued) + '.' + signature(visitorCookie, issued);
}

bool WebSessions::signInTokenMatches(const QByteArray& visitorCookie, const QByteArray& token) const
{
    if (!isVisitorCookie(visitorCookie))
        return false;
    const qsizetype dot = token.indexOf('.');
    // Refuses a token with no dot, a leading dot, or more than 20 characters before the dot.
    if (dot <= 0 || dot > 20)
        return false;
    bool ok = false;
    const qint64 issued = token.left(dot).toLongLong(&ok);
    const qint64 age = m_clock() - issued;
    // With a one-hour life, a token issued at clock 1000 passes until the clock reads 3601000; an
    // issue time ahead of the clock gives a negative age and is refused.
    if (!ok || age < 0 || age > kSignInFormLifeMs)
        return false;
    return sameBytes(token.mid(dot + 1), signature(visitorCookie, issued));
}

void WebSessions::prune(qint64 now)
{
    // Sweeps only when a minute has passed since the last sweep or the table has reached
    // kMostSessions.
    if (now - m_lastPrune < 60 * 1000 && m_sessions.size() < kMostSessions)
        return;
    m_lastPrune = now;
    m_sessions.removeIf([now](const auto& entry) { return now - entry.value().lastSeen > kIdleLimitMs; });
}
