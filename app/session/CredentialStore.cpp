#include "CredentialStore.h"

#include <qt6keychain/keychain.h>

namespace {
QString serviceName = QStringLiteral("AppVorelia");
int pending = 0;

template <class JobT> JobT* makeJob(const QString& code) {
    auto* job = new JobT(serviceName);
    job->setAutoDelete(true);
    // Never a plain-text file as a stand-in for the secret store.
    job->setInsecureFallback(false);
    job->setKey(code);
    ++pending;
    return job;
}
} // namespace

void CredentialStore::read(const QString& code, ReadDone done) {
    auto* job = makeJob<QKeychain::ReadPasswordJob>(code);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* j) {
        --pending;
        auto* reader = static_cast<QKeychain::ReadPasswordJob*>(j);
        if (!done) {
            return;
        }
        if (reader->error() != QKeychain::NoError) {
            done(std::nullopt);
            return;
        }
        done(reader->textData());
    });
    job->start();
}

void CredentialStore::remember(const QString& code, const QString& password, Done done) {
    auto* job = makeJob<QKeychain::WritePasswordJob>(code);
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* j) {
        --pending;
        if (done) {
            done(j->error() == QKeychain::NoError);
        }
    });
    job->start();
}

void CredentialStore::forget(const QString& code, Done done) {
    auto* job = makeJob<QKeychain::DeletePasswordJob>(code);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* j) {
        --pending;
        if (done) {
            done(j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound);
        }
    });
    job->start();
}

int CredentialStore::pendingJobs() {
    return pending;
}

void CredentialStore::setService(const QString& service) {
    serviceName = service;
}

QString CredentialStore::service() {
    return serviceName;
}
