#include "keychain/keychain_secret_store.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <qt6keychain/keychain.h>

namespace veredan {
namespace {

struct JobOutcome {
    bool finished = false;
    QKeychain::Error error = QKeychain::OtherError;
    QByteArray data;
};

// Starts a job and waits for it, at most `timeout`. The wait takes no user
// input, so nothing the user does can run in between. A job that does not
// finish in time is left to end and delete itself.
template <typename Job>
JobOutcome runJob(Job* job, std::chrono::milliseconds timeout) {
    JobOutcome outcome;
    job->setAutoDelete(false);
    job->setInsecureFallback(false);  // never a clear-text copy of the secret
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [&outcome, &loop, job] {
        outcome.finished = true;
        outcome.error = job->error();
        if constexpr (std::is_same_v<Job, QKeychain::ReadPasswordJob>) outcome.data = job->binaryData();
        loop.quit();
    });
    QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
    job->start();
    if (!outcome.finished) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (outcome.finished) {
        job->deleteLater();
    } else {
        QObject::disconnect(job, nullptr, &loop, nullptr);
        job->setAutoDelete(true);
    }
    return outcome;
}

}  // namespace

KeychainSecretStore::KeychainSecretStore(QString service, std::chrono::milliseconds timeout)
    : m_service(std::move(service)), m_timeout(timeout) {}

bool KeychainSecretStore::sessionBusConfigured() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtimeFolder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtimeFolder.isEmpty() && QFileInfo::exists(runtimeFolder + QStringLiteral("/bus"));
}

SecretStore::Lookup KeychainSecretStore::read(const QString& entry) {
    // Without a session bus the libraries below would try to start one
    // (or wait for it): a headless machine answers at once instead.
    if (!sessionBusConfigured()) return {};
    auto* job = new QKeychain::ReadPasswordJob(m_service);
    job->setKey(entry);
    const JobOutcome outcome = runJob(job, m_timeout);
    if (!outcome.finished) return {};
    if (outcome.error == QKeychain::NoError) return {Status::Found, outcome.data};
    if (outcome.error == QKeychain::EntryNotFound) return {Status::Missing, {}};
    return {};
}

bool KeychainSecretStore::write(const QString& entry, const QByteArray& secret) {
    if (!sessionBusConfigured()) return false;
    auto* job = new QKeychain::WritePasswordJob(m_service);
    job->setKey(entry);
    job->setBinaryData(secret);
    const JobOutcome outcome = runJob(job, m_timeout);
    return outcome.finished && outcome.error == QKeychain::NoError;
}

}  // namespace veredan
