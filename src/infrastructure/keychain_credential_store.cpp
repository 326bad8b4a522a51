/*
 * Runs each secret operation as one QtKeychain job under the configured service. The job is built
 * with auto-delete and the plain-text fallback off, started, and awaited through its finished
 * signal. Its error code is then mapped: entry-not-found means an empty read or a successful
 * removal, and any other error becomes a CredentialStoreError whose kind tells an unreachable
 * keychain from one that refused the operation.
 */
#include "keychain_credential_store.h"

#include "credential_store_error.h"

#include <QCoro/QCoroSignal>
#include <memory>
#include <qt6keychain/keychain.h>

using namespace Qt::StringLiterals;

namespace {

// Jobs finish from the event loop; deleting one later keeps QtKeychain's own code after the
// finished signal safe.
struct DeleteLater
{
    // Used as the unique_ptr deleter, so a job that goes out of scope is deleted by the event
    // loop, not at once.
    void operator()(QObject *object) const { object->deleteLater(); }
};

template <typename Job>
using JobPointer = std::unique_ptr<Job, DeleteLater>;

template <typename Job>
JobPointer<Job> makeJob(const QString &service, const QString &key)
{
    JobPointer<Job> job(new Job(service));
    // Auto-delete is off because the JobPointer owns the job, and two owners would delete it
    // twice.
    job->setAutoDelete(false);
    // With the fallback off, a keychain that cannot be reached ends in an error instead of a
    // plain-text copy.
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

QCoro::Task<> run(QKeychain::Job &job)
{
    job.start();
    co_await qCoro(&job, &QKeychain::Job::finished);
}

CredentialStoreError errorOf(const QKeychain::Job &job)
{
    // NoError and the codes listed in the second group fall through to Failed. For example, a
    // write answered with EntryNotFound is thrown as Failed, not Unavailable.
    switch (job.error()) {
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
    case QKeychain::OtherError:
        return CredentialStoreError(CredentialStoreError::Kind::Unavailable, job.errorString());
    case QKeychain::NoError:
    case QKeychain::EntryNotFound:
    case QKeychain::CouldNotDeleteEntry:
        break;
    }
    return CredentialStoreError(CredentialStoreError::Kind::Failed, job.errorString());
}

} // namespace

KeychainCredentialStore::KeychainCredentialStore(QString service)
    : m_service(std::move(service))
{}

QString KeychainCredentialStore::defaultService()
{
    return u"RoruvIdor"_s;
}

QCoro::Task<std::optional<QString>> KeychainCredentialStore::readSecret(QString key)
{
    const auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(*job);
    // A missing entry is a normal empty answer, not an error.
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        throw errorOf(*job);
    co_return job->textData();
}

QCoro::Task<> KeychainCredentialStore::writeSecret(QString key, QString secret)
{
    const auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(secret);
    co_await run(*job);
    if (job->error() != QKeychain::NoError)
        throw errorOf(*job);
}

QCoro::Task<> KeychainCredentialStore::removeSecret(QString key)
{
    const auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(*job);
    // EntryNotFound counts as success, so removing an empty key succeeds as the interface
    // requires.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        throw errorOf(*job);
}
