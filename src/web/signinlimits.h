#pragma once

#include <QHash>
#include <QPair>
#include <QString>
#include <functional>

// How often and how many at a time sign-ins may have their passwords checked,
// so that guessing stays slow and a stranger can neither keep the password
// work busy nor lock a member out.
//
// Attempts are counted per address (an IPv6 address by its /64 network, which
// one household or one attacker holds whole): a few at once, then one every
// few seconds. Wrong passwords are counted per member and address: the fifth
// within a spell refuses that member from that address only, so a member's
// right password from anywhere else is never refused; twenty from one
// address refuse it for every member. A password being checked is counted
// nowhere as a failure.
class SignInLimits
{
public:
    using Clock = std::function<qint64()>;

    static constexpr qint64 kLockoutMs = 15 * 60 * 1000;
    static constexpr int kFailuresPerMember = 5; // from one address
    static constexpr int kFailuresPerAddress = 20;
    static constexpr int kAttemptBurst = 10;
    static constexpr qint64 kAttemptEveryMs = 6 * 1000;
    static constexpr int kChecksPerAddress = 2;
    // Addresses remembered at most; past it those with nothing to hold
    // against them are forgotten first.
    static constexpr int kMostAddresses = 100000;

    explicit SignInLimits(Clock clock);

    enum class Verdict {
        Check,     // the password may be checked now; the attempt is counted
        LockedOut, // after failed sign-ins, for a while
        TooFast,   // too many attempts from the address just now
    };
    struct Admission
    {
        Verdict verdict = Verdict::Check;
        int retryAfterSeconds = 0; // when refused
    };
    Admission admit(qint16 memberCode, const QString& address);
    // Whether the sign-ins of `memberCode` from `address` are refused for
    // failures now (no attempt is counted).
    bool isLockedOut(qint16 memberCode, const QString& address) const;
    // Whether the address has a failure held against it: its checks wait
    // behind those of addresses that have none.
    bool hasFailures(const QString& address) const;

    void checkStarted(const QString& address);
    void checkEnded(const QString& address);
    void failed(qint16 memberCode, const QString& address);
    void succeeded(qint16 memberCode, const QString& address);

    // The key an address is counted under.
    static QString keyOf(const QString& address);

private:
    struct Failures
    {
        int count = 0;
        qint64 since = 0;       // the first failure of the spell
        qint64 lockedUntil = 0; // 0: not locked
    };
    struct Door
    {
        double attempts = kAttemptBurst; // attempts it may make now
        qint64 refilled = 0;
        int checking = 0;
        Failures failures;
        qint64 lastSeen = 0;
    };
    using Pair = QPair<qint16, QString>;

    static bool locked(const Failures& failures, qint64 now);
    static int secondsLeft(qint64 until, qint64 now);
    static void count(Failures& failures, int limit, qint64 now);
    Door& door(const QString& key, qint64 now);
    void makeRoom(qint64 now);

    Clock m_clock;
    QHash<QString, Door> m_doors;
    QHash<Pair, Failures> m_pairs;
};
