#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

// The web server's memory of who is signed in and who failed to: sessions
// behind random tokens that end after a spell of idleness, each with the
// token its forms must carry, and the count of failed sign-ins that locks a
// member number or an address out for a while.
class WebSessions
{
public:
    // Milliseconds on any steady scale; tests turn it forward.
    using Clock = std::function<qint64()>;

    static constexpr qint64 kIdleLimitMs = 30 * 60 * 1000;
    static constexpr qint64 kLockoutMs = 15 * 60 * 1000;
    static constexpr int kFailuresPerMember = 5;
    static constexpr int kFailuresPerAddress = 20;
    // Sessions held at most (signed in or waiting at the sign-in page); a
    // flood of new visitors cannot grow the memory beyond it.
    static constexpr int kMostSessions = 20000;
    static constexpr int kTokenBytes = 32;

    explicit WebSessions(Clock clock);

    struct Session
    {
        QByteArray id;
        QByteArray csrf;
        qint16 memberCode = 0; // 0: not signed in
        qint64 lastSeen = 0;
    };

    // A new session (signed in when memberCode is not 0); none when full.
    std::optional<Session> open(qint16 memberCode);
    // The session of a token, seen now; none for an unknown or expired token.
    std::optional<Session> find(const QByteArray& id);
    void close(const QByteArray& id);
    // Whether `token` is the session's form token (compared in constant time).
    static bool csrfMatches(const Session& session, const QByteArray& token);

    // Sign-in attempts: refused without a look at the password while locked.
    // A password being checked counts as a failure until its answer is in
    // (checkStarted, then checkEnded before signInFailed or signInSucceeded),
    // so attempts made at once are never checked beyond the limits.
    bool isLockedOut(qint16 memberCode, const QString& address);
    void checkStarted(qint16 memberCode, const QString& address);
    void checkEnded(qint16 memberCode, const QString& address);
    void signInFailed(qint16 memberCode, const QString& address);
    void signInSucceeded(qint16 memberCode);

private:
    struct Failures
    {
        int count = 0;
        qint64 since = 0;       // the first failure counted
        qint64 lockedUntil = 0; // 0: not locked
        int checking = 0;       // passwords being checked
    };
    bool isLocked(const Failures* failures, int limit, qint64 now) const;
    void countFailure(Failures& failures, int limit, qint64 now);
    void prune(qint64 now);

    Clock m_clock;
    QHash<QByteArray, Session> m_sessions;
    QHash<qint16, Failures> m_memberFailures;
    QHash<QString, Failures> m_addressFailures;
    qint64 m_lastPrune = 0;
};
