/*
 * Formats log lines with the UTC time, the address, the member number or "-" for 0, and the text,
 * and hands each to the sink. refusal throttles repeats: per address and reason it keeps when the
 * last line was written and how many were dropped since, by the injected clock.
 */
#include "web/weblog.h"

#include <QDateTime>
#include <cstdio>

WebLog::WebLog(Sink sink, Clock clock) : m_sink(std::move(sink)), m_clock(std::move(clock)) {}

WebLog::Sink WebLog::standardError()
{
    return [](const QString& line) {
        std::fputs((line + u'\n').toUtf8().constData(), stderr);
        std::fflush(stderr);
    };
}

void WebLog::write(const QString& address, qint16 memberCode, const QString& what)
{
    const QString member = memberCode == 0 ? QStringLiteral("-") : QString::number(memberCode);
    m_sink(QDateTime::currentDateTimeUtc().toString(Qt::ISODate) + u' ' + address +
           QStringLiteral(" member ") + member + QStringLiteral(": ") + what);
}

void WebLog::refusal(const QString& address, qint16 memberCode, const QString& why)
{
    const qint64 now = m_clock();
    const QString key = address + u'\n' + why;
    auto found = m_repeats.find(key);
    if (found != m_repeats.end() && now - found->since < kRepeatMs) {
        ++found->leftOut;
        return;
    }
    QString line = QStringLiteral("refused, ") + why;
    if (found != m_repeats.end() && found->leftOut > 0)
        line += QStringLiteral(" (and %1 more from this address in the minute before)").arg(found->leftOut);
    // Expired entries are pruned only once the table passes 10000, before the new one is added.
    if (m_repeats.size() > 10000) {
        m_repeats.removeIf([now](const auto& entry) { return now - entry.value().since >= kRepeatMs; });
    }
    m_repeats.insert(key, Repeat{now, 0});
    write(address, memberCode, line);
}
