#include "mail/curlsmtptransport.h"

#include <QFile>
#include <QUrl>
#include <cstring>
#include <curl/curl.h>
#include <functional>
#include <mutex>
#include <optional>

namespace {

void initialiseCurl()
{
    // Not thread-safe in every libcurl: done once, before any worker starts.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

std::optional<QByteArray> fileBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

// What the dialogue has seen so far, for the stages, the transcript and the
// reply a failure is reported with. Lives on the worker thread.
class Dialogue
{
public:
    Dialogue(const SmtpDelivery& delivery, const std::function<void(SmtpStage)>& reach)
        : m_delivery(delivery), m_reach(reach)
    {
        if (!delivery.transcriptPath.isEmpty()) {
            m_transcript.setFileName(delivery.transcriptPath);
            if (!m_transcript.open(QIODevice::WriteOnly | QIODevice::Truncate))
                m_transcript.setFileName(QString());
        }
    }

    static size_t read(char* buffer, size_t size, size_t count, void* self)
    {
        auto* dialogue = static_cast<Dialogue*>(self);
        const QByteArray& message = dialogue->m_delivery.message;
        const auto length = qsizetype(std::min(size * count, size_t(message.size() - dialogue->m_readAt)));
        std::memcpy(buffer, message.constData() + dialogue->m_readAt, size_t(length));
        dialogue->m_readAt += length;
        return size_t(length);
    }

    static int debug(CURL*, curl_infotype type, char* data, size_t size, void* self)
    {
        auto* dialogue = static_cast<Dialogue*>(self);
        const QByteArrayView bytes(data, qsizetype(size));
        if (type == CURLINFO_HEADER_IN)
            dialogue->received(bytes);
        else if (type == CURLINFO_HEADER_OUT)
            dialogue->commandSent(bytes);
        else if (type == CURLINFO_DATA_OUT)
            dialogue->transcribe(bytes);
        return 0;
    }

    int lastReplyCode() const { return m_lastReplyCode; }
    QString lastReply() const { return m_lastReply; }
    const QList<RefusedRecipient>& refused() const { return m_refused; }

private:
    void received(QByteArrayView bytes)
    {
        m_incoming += bytes;
        for (qsizetype end; (end = m_incoming.indexOf('\n')) >= 0;) {
            const QByteArray line = m_incoming.left(end).trimmed();
            m_incoming.remove(0, end + 1);
            replyLine(line);
        }
    }

    void replyLine(const QByteArray& line)
    {
        m_replyLines.append(QString::fromUtf8(line));
        // "250-..." continues a reply; "250 ..." (or "250" alone) ends it.
        if (line.size() > 3 && line[3] == '-')
            return;
        const QString reply = m_replyLines.join(u' ');
        const int code = line.left(3).toInt();
        m_replyLines.clear();
        // The reply to QUIT says nothing about the message: a failure is
        // reported with the reply that made the client give up.
        if (m_quitSent)
            return;
        m_lastReply = reply;
        m_lastReplyCode = code;
        // Each RCPT is answered before the next is sent: the reply is that
        // recipient's.
        if (!m_recipientAsked.isEmpty()) {
            if (code >= 400)
                m_refused.append({m_recipientAsked, reply});
            m_recipientAsked.clear();
        }
        if (m_helloSent && !m_connected && code == 250) {
            m_connected = true;
            m_reach(SmtpStage::Connected);
        }
        if (m_dataSent && code == 354)
            m_messageUnderway = true;
        else if (m_messageUnderway && code == 250)
            m_messageAccepted = true;
    }

    void commandSent(QByteArrayView bytes)
    {
        const QByteArray command = bytes.toByteArray().trimmed();
        const QList<QByteArray> words = command.split(' ');
        const QByteArray verb = words.value(0).toUpper();
        if (verb == "EHLO" || verb == "HELO") {
            m_helloSent = true;
        } else if (verb == "AUTH" && !m_passwordSent) {
            m_passwordSent = true;
            m_reach(SmtpStage::SendingPassword);
        } else if (verb == "MAIL") {
            m_reach(SmtpStage::SendingMessage);
        } else if (verb == "RCPT") {
            const qsizetype open = command.indexOf('<');
            const qsizetype close = command.lastIndexOf('>');
            m_recipientAsked = open >= 0 && close > open
                                   ? QString::fromLatin1(command.mid(open + 1, close - open - 1))
                                   : QString::fromLatin1(command.mid(8).trimmed());
        } else if (verb == "DATA") {
            m_dataSent = true;
        } else if (verb == "QUIT") {
            m_quitSent = true;
            // The client quits after a refusal too; only a taken message
            // ends by disconnecting.
            if (m_messageAccepted)
                m_reach(SmtpStage::Disconnecting);
        }

        // Only commands known to carry no secret are written as sent: what
        // follows an AUTH mechanism, and every answer to its challenges, is
        // the user name and password.
        static const QList<QByteArray> kPlainCommands = {"EHLO", "HELO", "STARTTLS", "MAIL", "RCPT",
                                                         "DATA", "QUIT", "RSET",     "NOOP"};
        if (kPlainCommands.contains(verb))
            transcribe(QByteArray(command + "\r\n"));
        else if (verb == "AUTH")
            transcribe(QByteArray("AUTH " + words.value(1) + " (credentials left out)\r\n"));
        else
            transcribe("(credentials left out)\r\n");
    }

    void transcribe(QByteArrayView bytes)
    {
        if (m_transcript.isOpen())
            m_transcript.write(bytes.data(), bytes.size());
    }

    const SmtpDelivery& m_delivery;
    std::function<void(SmtpStage)> m_reach;
    qsizetype m_readAt = 0;
    QFile m_transcript;
    QByteArray m_incoming;
    QStringList m_replyLines;
    QString m_lastReply;
    int m_lastReplyCode = 0;
    bool m_helloSent = false;
    bool m_connected = false;
    bool m_passwordSent = false;
    bool m_dataSent = false;
    bool m_messageUnderway = false;
    bool m_messageAccepted = false;
    bool m_quitSent = false;
    QString m_recipientAsked;
    QList<RefusedRecipient> m_refused;
};

int progress(void* abort, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    return static_cast<std::atomic_bool*>(abort)->load() ? 1 : 0;
}

SmtpOutcome outcomeOf(CURLcode code, const Dialogue& dialogue, const char* errorText)
{
    using Failure = SmtpOutcome::Failure;
    const QString detail = QString::fromUtf8(*errorText ? errorText : curl_easy_strerror(code));
    switch (code) {
    case CURLE_OK:
        return {SmtpOutcome::Failure::None, {}, {}, dialogue.refused()};
    case CURLE_OPERATION_TIMEDOUT:
        return {Failure::TimedOut, {}, detail, {}};
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return {Failure::ConnectionFailed, {}, detail, {}};
    case CURLE_USE_SSL_FAILED:
        return {Failure::NoEncryption, {}, detail, {}};
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
    case CURLE_SSL_INVALIDCERTSTATUS:
        return {Failure::TlsFailed, {}, detail, {}};
    default:
        break;
    }
    // A step the server answered with an error reply: that reply says why.
    if (dialogue.lastReplyCode() >= 400)
        return {Failure::Refused, dialogue.lastReply(), detail, dialogue.refused()};
    if (code == CURLE_RECV_ERROR || code == CURLE_SEND_ERROR || code == CURLE_GOT_NOTHING)
        return {Failure::ConnectionLost, {}, detail, {}};
    return {Failure::Other, {}, detail, {}};
}

curl_slist* recipientList(const SmtpDelivery& delivery)
{
    curl_slist* list = nullptr;
    for (const QString& recipient : delivery.recipients)
        list = curl_slist_append(list, QByteArray('<' + recipient.toLatin1() + '>').constData());
    return list;
}

QByteArray urlOf(const SmtpDelivery& delivery)
{
    const SmtpServerAddress& server = delivery.server;
    const QByteArray host =
        server.host.contains(u':') ? '[' + server.host.toLatin1() + ']' : server.host.toLatin1();
    // The path is the name the client greets the server with.
    return (server.implicitTls ? "smtps://" : "smtp://") + host + ':' + QByteArray::number(server.port) +
           '/' + QUrl::toPercentEncoding(delivery.heloDomain);
}

SmtpOutcome performDelivery(const SmtpDelivery& delivery, Dialogue& dialogue, std::atomic_bool& abort)
{
    using Failure = SmtpOutcome::Failure;
    const std::unique_ptr<CURL, void (*)(CURL*)> handle(curl_easy_init(), &curl_easy_cleanup);
    CURL* curl = handle.get();
    if (!curl)
        return {Failure::Other, {}, QStringLiteral("the mail library could not start"), {}};
    const std::unique_ptr<curl_slist, void (*)(curl_slist*)> recipients(recipientList(delivery),
                                                                        &curl_slist_free_all);
    char errorText[CURL_ERROR_SIZE] = {};
    const QByteArray url = urlOf(delivery);
    const QByteArray from = '<' + delivery.from.toLatin1() + '>';
    const QByteArray userId = delivery.userId.toUtf8();
    const QByteArray password = delivery.password.toUtf8();
    const bool authenticate = !delivery.userId.isEmpty();
    const long timeout = delivery.responseTimeoutSeconds;

    curl_easy_setopt(curl, CURLOPT_URL, url.constData());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
    curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L); // so QUIT is sent before the send counts as done
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.get());
    // One recipient the server refuses does not keep the message from the
    // others (the option's name is spelt so in the 7.x headers).
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT_ALLLOWFAILS, 1L);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, &Dialogue::read);
    curl_easy_setopt(curl, CURLOPT_READDATA, &dialogue);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(delivery.message.size()));
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, &Dialogue::debug);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &dialogue);
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &abort);
    // Every reply may take the response timeout; connecting takes a greeting,
    // EHLO, STARTTLS, EHLO again and AUTH, each with its reply.
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 5 * timeout);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, timeout);
    // Encrypted where the server offers it; required before a password is sent.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, long(authenticate ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (authenticate) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, userId.constData());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
        curl_easy_setopt(curl, CURLOPT_LOGIN_OPTIONS, "AUTH=PLAIN;AUTH=LOGIN");
    }
    if (!delivery.extraCaFile.isEmpty()) {
        const std::optional<QByteArray> extra = fileBytes(delivery.extraCaFile);
        if (!extra)
            return {Failure::Other,
                    {},
                    QStringLiteral("cannot read the certificate file ") + delivery.extraCaFile,
                    {}};
        // A blob takes the place of the system's bundle file, so the bundle
        // goes into it too: the extra authority is trusted besides them.
        QByteArray authorities;
        char* systemBundle = nullptr;
        if (curl_easy_getinfo(curl, CURLINFO_CAINFO, &systemBundle) == CURLE_OK && systemBundle)
            authorities = fileBytes(QString::fromLocal8Bit(systemBundle)).value_or(QByteArray()) + '\n';
        authorities += *extra;
        curl_blob blob{authorities.data(), size_t(authorities.size()), CURL_BLOB_COPY};
        curl_easy_setopt(curl, CURLOPT_CAINFO_BLOB, &blob);
    }
    return outcomeOf(curl_easy_perform(curl), dialogue, errorText);
}

} // namespace

CurlSmtpTransport::CurlSmtpTransport(QObject* parent) : SmtpTransport(parent)
{
    initialiseCurl();
}

CurlSmtpTransport::~CurlSmtpTransport()
{
    m_abort = true;
    if (m_thread)
        m_thread->wait();
}

void CurlSmtpTransport::deliver(const SmtpDelivery& delivery)
{
    if (m_thread)
        m_thread->wait(); // the last dialogue has ended; its thread is finishing
    m_thread.reset(QThread::create([this, delivery] { run(delivery); }));
    m_thread->start();
}

void CurlSmtpTransport::postStage(SmtpStage stage)
{
    // Queued to this object's thread: stages and outcome arrive in the order
    // they were posted.
    QMetaObject::invokeMethod(
        this, [this, stage] { emit stageReached(stage); }, Qt::QueuedConnection);
}

void CurlSmtpTransport::postOutcome(const SmtpOutcome& outcome)
{
    QMetaObject::invokeMethod(
        this, [this, outcome] { emit finished(outcome); }, Qt::QueuedConnection);
}

void CurlSmtpTransport::run(const SmtpDelivery& delivery)
{
    postStage(SmtpStage::Connecting);
    SmtpOutcome outcome;
    {
        // The dialogue, and with it the transcript, ends before the outcome
        // is posted: whoever reads the transcript then finds it whole.
        Dialogue dialogue(delivery, [this](SmtpStage stage) { postStage(stage); });
        outcome = performDelivery(delivery, dialogue, m_abort);
    }
    postOutcome(outcome);
}
