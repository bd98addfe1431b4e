#include "web/websessions.h"

#include <QRandomGenerator>

namespace {

QByteArray randomToken()
{
    QByteArray bytes(WebSessions::kTokenBytes, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()),
                                          WebSessions::kTokenBytes / int(sizeof(quint32)));
    return bytes.toHex();
}

} // namespace

WebSessions::WebSessions(Clock clock) : m_clock(std::move(clock)) {}

std::optional<WebSessions::Session> WebSessions::open(qint16 memberCode)
{
    const qint64 now = m_clock();
    prune(now);
    if (m_sessions.size() >= kMostSessions)
        return std::nullopt;
    Session session{randomToken(), randomToken(), memberCode, now};
    m_sessions.insert(session.id, session);
    return session;
}

std::optional<WebSessions::Session> WebSessions::find(const QByteArray& id)
{
    const auto found = m_sessions.find(id);
    if (found == m_sessions.end())
        return std::nullopt;
    const qint64 now = m_clock();
    if (now - found->lastSeen > kIdleLimitMs) {
        m_sessions.erase(found);
        return std::nullopt;
    }
    found->lastSeen = now;
    return *found;
}

void WebSessions::close(const QByteArray& id)
{
    m_sessions.remove(id);
}

bool WebSessions::csrfMatches(const Session& session, const QByteArray& token)
{
    if (token.size() != session.csrf.size())
        return false;
    char difference = 0;
    for (qsizetype i = 0; i < token.size(); ++i)
        difference = static_cast<char>(difference | (token[i] ^ session.csrf[i]));
    return difference == 0;
}

bool WebSessions::isLocked(Failures* failures, qint64 now) const
{
    return failures && failures->lockedUntil > now;
}

bool WebSessions::isLockedOut(qint16 memberCode, const QString& address)
{
    const qint64 now = m_clock();
    const auto member = m_memberFailures.find(memberCode);
    const auto from = m_addressFailures.find(address);
    return isLocked(member == m_memberFailures.end() ? nullptr : &*member, now) ||
           isLocked(from == m_addressFailures.end() ? nullptr : &*from, now);
}

void WebSessions::countFailure(Failures& failures, int limit, qint64 now)
{
    // Failures count within one lockout spell; older ones are forgiven.
    if (failures.count == 0 || now - failures.since > kLockoutMs) {
        failures.count = 0;
        failures.since = now;
    }
    if (++failures.count >= limit) {
        failures.lockedUntil = now + kLockoutMs;
        failures.count = 0;
    }
}

void WebSessions::signInFailed(qint16 memberCode, const QString& address)
{
    const qint64 now = m_clock();
    prune(now);
    countFailure(m_memberFailures[memberCode], kFailuresPerMember, now);
    countFailure(m_addressFailures[address], kFailuresPerAddress, now);
}

void WebSessions::signInSucceeded(qint16 memberCode)
{
    m_memberFailures.remove(memberCode);
}

void WebSessions::prune(qint64 now)
{
    if (now - m_lastPrune < 60 * 1000 && m_sessions.size() < kMostSessions)
        return;
    m_lastPrune = now;
    m_sessions.removeIf([now](const auto& entry) { return now - entry.value().lastSeen > kIdleLimitMs; });
    const auto stale = [now](const auto& entry) {
        return entry.value().lockedUntil <= now && now - entry.value().since > kLockoutMs;
    };
    m_memberFailures.removeIf(stale);
    m_addressFailures.removeIf(stale);
}
