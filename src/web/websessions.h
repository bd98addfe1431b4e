#pragma once

#include <QByteArray>
#include <QHash>
#include <functional>
#include <optional>

// The web server's memory of who is signed in: sessions behind random tokens
// that end after a spell of idleness, each with the token its forms must
// carry. A visitor who has not signed in has no session and costs this
// memory nothing: his browser holds a random cookie of its own, and the
// sign-in form a token signed with this server's key over that cookie, which
// the server checks without having kept either.
class WebSessions
{
public:
    // Milliseconds on any steady scale; tests turn it forward.
    using Clock = std::function<qint64()>;

    static constexpr qint64 kIdleLimitMs = 30 * 60 * 1000;
    // Sessions held at most. Only a right password opens one, and a member
    // holds at most kSessionsPerMember (his oldest goes for a new one), so
    // the memory is bounded by the membership, whatever strangers send.
    static constexpr int kMostSessions = 20000;
    static constexpr int kSessionsPerMember = 10;
    static constexpr int kTokenBytes = 32;
    // A sign-in form is good for this long after the page that carried it.
    static constexpr qint64 kSignInFormLifeMs = 60 * 60 * 1000;

    explicit WebSessions(Clock clock);

    struct Session
    {
        QByteArray id;
        QByteArray csrf;
        qint16 memberCode = 0;
        qint64 lastSeen = 0;
    };

    // A new session of a member who has just signed in; the least recently
    // seen one gives way where the member or the server holds the most.
    Session open(qint16 memberCode);
    // The session of a token, seen now; none for an unknown or expired token.
    std::optional<Session> find(const QByteArray& id);
    void close(const QByteArray& id);
    int count() const { return int(m_sessions.size()); }
    // Whether `token` is the session's form token (compared in constant time).
    static bool csrfMatches(const Session& session, const QByteArray& token);

    // The cookie a visitor's browser keeps before signing in: random, and
    // known to no one else.
    static QByteArray newVisitorCookie();
    static bool isVisitorCookie(const QByteArray& cookie);
    // The sign-in form's token for that cookie, as of now.
    QByteArray signInToken(const QByteArray& visitorCookie) const;
    // Whether `token` was made by this server for `visitorCookie` within the
    // form's life.
    bool signInTokenMatches(const QByteArray& visitorCookie, const QByteArray& token) const;

private:
    QByteArray signature(const QByteArray& visitorCookie, qint64 issued) const;
    void prune(qint64 now);
    void dropLeastRecent(qint16 memberCode);

    Clock m_clock;
    QByteArray m_key; // made at start: forms of an earlier run are expired
    QHash<QByteArray, Session> m_sessions;
    qint64 m_lastPrune = 0;
};
