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

bool WebSessions::isLocked(const Failures* failures, int limit, qint64 now) const
{
    if (!failures)
        return false;
    // Failures count within one lockout spell; older ones are forgiven.
    const int counted = failures->count > 0 && now - failures->since <= kLockoutMs ? failures->count : 0;
    return failures->lockedUntil > now || counted + failures->checking >= limit;
}

bool WebSessions::isLockedOut(qint16 memberCode, const QString& address)
{
    const qint64 now = m_clock();
    const auto member = m_memberFailures.constFind(memberCode);
    const auto from = m_addressFailures.constFind(address);
    return isLocked(member == m_memberFailures.cend() ? nullptr : &*member, kFailuresPerMember, now) ||
           isLocked(from == m_addressFailures.cend() ? nullptr : &*from, kFailuresPerAddress, now);
}

void WebSessions::checkStarted(qint16 memberCode, const QString& address)
{
    ++m_memberFailures[memberCode].checking;
    ++m_addressFailures[address].checking;
}

void WebSessions::checkEnded(qint16 memberCode, const QString& address)
{
    const auto release = [](auto& table, const auto& key) {
        const auto found = table.find(key);
        if (found != table.end() && found->checking > 0)
            --found->checking;
    };
    release(m_memberFailures, memberCode);
    release(m_addressFailures, address);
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
    // The failures are forgiven. A lockout that other checks under way at
    // the same time brought about stands, and those checks keep counting.
    const auto found = m_memberFailures.find(memberCode);
    if (found == m_memberFailures.end())
        return;
    found->count = 0;
    found->since = 0;
    if (found->checking == 0 && found->lockedUntil <= m_clock())
        m_memberFailures.erase(found);
}

void WebSessions::prune(qint64 now)
{
    if (now - m_lastPrune < 60 * 1000 && m_sessions.size() < kMostSessions)
        return;
    m_lastPrune = now;
    m_sessions.removeIf([now](const auto& entry) { return now - entry.value().lastSeen > kIdleLimitMs; });
    const auto stale = [now](const auto& entry) {
        return entry.value().lockedUntil <= now && now - entry.value().since > kLockoutMs &&
               entry.value().checking == 0;
    };
    m_memberFailures.removeIf(stale);
    m_addressFailures.removeIf(stale);
}
