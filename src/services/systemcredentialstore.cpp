#include "services/systemcredentialstore.h"

#include <QEventLoop>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace {

struct JobAnswer
{
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QString text;
};

// Runs a QtKeychain job to its end, the way every caller here needs it: the
// screens ask and wait. The job deletes itself when it finishes, also after a
// timeout has given up on it.
JobAnswer runJob(QKeychain::Job* job)
{
    JobAnswer answer;
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&answer, &loop](QKeychain::Job* done) {
        answer.finished = true;
        answer.error = done->error();
        if (auto* reading = qobject_cast<QKeychain::ReadPasswordJob*>(done))
            answer.text = reading->textData();
        loop.quit();
    });
    QTimer::singleShot(SystemCredentialStore::kTimeoutMs, &loop, &QEventLoop::quit);
    job->setAutoDelete(true);
    job->start();
    if (!answer.finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    return answer;
}

CredentialStore::Outcome outcomeOf(const JobAnswer& answer)
{
    if (!answer.finished)
        return CredentialStore::Outcome::Unreachable;
    switch (answer.error) {
    case QKeychain::NoError:
        return CredentialStore::Outcome::Done;
    case QKeychain::EntryNotFound:
        return CredentialStore::Outcome::NotFound;
    default:
        // No backend, access refused or any other failure: the password
        // cannot be kept there, which is all the caller needs to know.
        return CredentialStore::Outcome::Unreachable;
    }
}

} // namespace

CredentialStore::ReadResult SystemCredentialStore::read(const QString& key)
{
    auto* job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    const JobAnswer answer = runJob(job);
    const Outcome outcome = outcomeOf(answer);
    return {outcome, outcome == Outcome::Done ? answer.text : QString()};
}

CredentialStore::Outcome SystemCredentialStore::write(const QString& key, const QString& secret)
{
    auto* job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    return outcomeOf(runJob(job));
}

CredentialStore::Outcome SystemCredentialStore::remove(const QString& key)
{
    auto* job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    return outcomeOf(runJob(job));
}

void useDesktopCredentialStore()
{
    static SystemCredentialStore desktop;
    CredentialStore::setCurrent(&desktop);
}
