#pragma once

#include "mail/smtptransport.h"

#include <QThread>
#include <atomic>
#include <memory>

// The SMTP dialogue through libcurl on a thread of its own: EHLO (HELO where
// the server wants it), STARTTLS where offered or TLS from the start,
// certificates checked against the system's authorities, AUTH PLAIN or LOGIN
// only over an encrypted connection, one RCPT per recipient, and the leading
// dots of the message doubled in transit.
class CurlSmtpTransport : public SmtpTransport
{
    Q_OBJECT

public:
    explicit CurlSmtpTransport(QObject* parent = nullptr);
    // Ends a dialogue still running and waits for its thread.
    ~CurlSmtpTransport() override;

    void deliver(const SmtpDelivery& delivery) override;

private:
    void run(const SmtpDelivery& delivery);
    void postStage(SmtpStage stage);
    void postOutcome(const SmtpOutcome& outcome);

    std::unique_ptr<QThread> m_thread;
    std::atomic_bool m_abort = false;
};
