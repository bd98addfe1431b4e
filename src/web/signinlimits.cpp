/*
 * Decides when a sign-in's password may be checked and records how each check ends, in two tables
 * keyed by keyOf's address key: m_doors per address, holding a bucket of attempts, the number of
 * checks running and the address's failures, and m_pairs per member and address, holding that
 * pair's failures. A sign-in goes through admit, which refuses on a lockout of the pair or
 * address, on kChecksPerAddress checks already running, or on an empty bucket. checkStarted and
 * checkEnded then bracket the check, and failed or succeeded records its result. Each checkStarted
 * needs its checkEnded, or the running count stays up and admit keeps answering TooFast.
 */
#include "web/signinlimits.h"

#include <QHostAddress>
#include <algorithm>
#include <cmath>

SignInLimits::SignInLimits(Clock clock) : m_clock(std::move(clock)) {}

QString SignInLimits::keyOf(const QString& address)
{
    const QHostAddress parsed(address);
    if (parsed.protocol() != QAbstractSocket::IPv6Protocol)
        return address;
    bool mapped = false;
    const quint32 v4 = parsed.toIPv4Address(&mapped);
    if (mapped)
        return QHostAddress(v4).toString();
    // One network hands its holder 2^64 addresses.
    Q_IPV6ADDR bytes = parsed.toIPv6Address();
    // Zeroing the low eight bytes keeps the /64 prefix: 2001:db8:1:2:a:b:c:d becomes
    // "2001:db8:1:2::/64".
    std::fill(std::begin(bytes.c) + 8, std::end(bytes.c), quint8(0));
    return QHostAddress(bytes).toString() + QStringLiteral("/64");
}

bool SignInLimits::locked(const Failures& failures, qint64 now)
{
    return failures.lockedUntil > now;
}

int SignInLimits::secondsLeft(qint64 until, qint64 now)
{
    // Rounds up to whole seconds and never answers 0: 1500 ms left gives 2, and 1 ms or less gives
    // 1.
    return int(std::max<qint64>(1, (until - now + 999) / 1000));
}

void SignInLimits::count(Failures& failures, int limit, qint64 now)
{
    // Failures count within one lockout spell; older ones are forgiven.
    if (failures.count == 0 || now - failures.since > kLockoutMs) {
        failures.count = 0;
        failures.since = now;
    }
    // The failure that reaches the limit locks: with limit 5 the fifth failure of a spell locks
    // for kLockoutMs, and the count restarts at 0 so the next spell starts fresh.
    if (++failures.count >= limit) {
        failures.lockedUntil = now + kLockoutMs;
        failures.count = 0;
    }
}

void SignInLimits::makeRoom(qint64 now)
{
    const auto stale = [now](const Failures& failures) {
        return failures.lockedUntil <= now && now - failures.since > kLockoutMs;
    };
    // An entry is stale once it is unlocked and its spell is over; a door must also have no check
    // running and have been idle longer than a lockout.
    m_pairs.removeIf([&](const auto& entry) { return stale(entry.value()); });
    m_doors.removeIf([&](const auto& entry) {
        const Door& door = entry.value();
        return door.checking == 0 && stale(door.failures) && now - door.lastSeen > kLockoutMs;
    });
    if (m_doors.size() < kMostAddresses)
        return;
    // Still full: a flood from very many addresses. Forget those with nothing
    // under way and no lockout; the bound on the password work still holds.
    m_doors.removeIf([now](const auto& entry) {
        return entry.value().checking == 0 && entry.value().failures.lockedUntil <= now;
    });
}

SignInLimits::Door& SignInLimits::door(const QString& key, qint64 now)
{
    auto found = m_doors.find(key);
    if (found == m_doors.end()) {
        if (m_doors.size() >= kMostAddresses || m_pairs.size() >= kMostAddresses)
            makeRoom(now);
        found = m_doors.insert(key, Door{});
        // A new door starts with a full burst of attempts, refilled from now.
        found->refilled = now;
    }
    found->lastSeen = now;
    return *found;
}

SignInLimits::Admission SignInLimits::admit(qint16 memberCode, const QString& address)
{
    const qint64 now = m_clock();
    const QString key = keyOf(address);
    const auto pair = m_pairs.constFind(Pair{memberCode, key});
    // The pair is looked up without creating it, and a locked pair refuses before the door is
    // touched, so that refusal spends no attempt.
    if (pair != m_pairs.cend() && locked(*pair, now))
        return {Verdict::LockedOut, secondsLeft(pair->lockedUntil, now)};
    Door& at = door(key, now);
    if (locked(at.failures, now))
        return {Verdict::LockedOut, secondsLeft(at.failures.lockedUntil, now)};
    if (at.checking >= kChecksPerAddress)
        return {Verdict::TooFast, 1};
    // Refills one attempt per kAttemptEveryMs, capped at kAttemptBurst: with 0.4 left and 1200 ms
    // gone, 0.6 remain, so the answer is TooFast with ceil((1 - 0.6) * 6) = 3 seconds.
    at.attempts = std::min<double>(kAttemptBurst, at.attempts + double(now - at.refilled) / kAttemptEveryMs);
    at.refilled = now;
    if (at.attempts < 1.0)
        return {Verdict::TooFast, int(std::ceil((1.0 - at.attempts) * kAttemptEveryMs / 1000.0))};
    at.attempts -= 1.0;
    return {Verdict::Check, 0};
}

bool SignInLimits::isLockedOut(qint16 memberCode, const QString& address) const
{
    const qint64 now = m_clock();
    const QString key = keyOf(address);
    const auto pair = m_pairs.constFind(Pair{memberCode, key});
    const auto at = m_doors.constFind(key);
    return (pair != m_pairs.cend() && locked(*pair, now)) ||
           (at != m_doors.cend() && locked(at->failures, now));
}

bool SignInLimits::hasFailures(const QString& address) const
{
    const auto at = m_doors.constFind(keyOf(address));
    if (at == m_doors.cend())
        return false;
    const qint64 now = m_clock();
    // Failures of a spell older than kLockoutMs no longer count.
    return locked(at->failures, now) || (at->failures.count > 0 && now - at->failures.since <= kLockoutMs);
}

void SignInLimits::checkStarted(const QString& address)
{
    ++door(keyOf(address), m_clock()).checking;
}

void SignInLimits::checkEnded(const QString& address)
{
    // find rather than door(): an end never creates an entry, and checking never drops below zero.
    const auto found = m_doors.find(keyOf(address));
    if (found != m_doors.end() && found->checking > 0)
        --found->checking;
}

void SignInLimits::failed(qint16 memberCode, const QString& address)
{
    const qint64 now = m_clock();
    const QString key = keyOf(address);
    count(door(key, now).failures, kFailuresPerAddress, now);
    if (m_pairs.size() >= kMostAddresses)
        makeRoom(now);
    // operator[] creates the pair's entry on its first failure, which is why room is made just
    // before.
    count(m_pairs[Pair{memberCode, key}], kFailuresPerMember, now);
}

void SignInLimits::succeeded(qint16 memberCode, const QString& address)
{
    // The member's failures from there are forgiven; a lockout stands.
    const auto found = m_pairs.find(Pair{memberCode, keyOf(address)});
    if (found != m_pairs.end() && !locked(*found, m_clock()))
        m_pairs.erase(found);
}
