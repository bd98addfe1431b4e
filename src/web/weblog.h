#pragma once

#include <QHash>
#include <QString>
#include <functional>

// What the server tells the club: one line per sign-in, failure, lockout,
// refusal and booking, with the time, the visitor's address and the member
// number, to standard error, where the service's journal keeps it. It never
// holds a password or a token.
//
// Refusals that a flood repeats many times a second are written once a
// minute per address and kind, with how many were left out meanwhile.
class WebLog
{
public:
    // Takes one line without its end; by default standard error.
    using Sink = std::function<void(const QString& line)>;
    // Milliseconds on any steady scale, for the minute of the floods.
    using Clock = std::function<qint64()>;

    static constexpr qint64 kRepeatMs = 60 * 1000;

    WebLog(Sink sink, Clock clock);
    static Sink standardError();

    // `memberCode` 0: none known.
    void write(const QString& address, qint16 memberCode, const QString& what);
    void refusal(const QString& address, qint16 memberCode, const QString& why);

private:
    struct Repeat
    {
        qint64 since = 0;
        int leftOut = 0;
    };
    Sink m_sink;
    Clock m_clock;
    QHash<QString, Repeat> m_repeats;
};
