/*
 * Runs each read, write or delete of a remembered password as a QtKeychain job. The club and code
 * are checked first, and a pair that can name no entry is answered without touching the store.
 * Otherwise makeJob prepares and counts the job, and its finished handler lowers the count before
 * calling back. Either way the callback comes after the call has returned.
 */
#include "CredentialStore.h"

#include <QCoreApplication>
#include <qt6keychain/keychain.h>

namespace {
QString serviceName = QStringLiteral("AppVorelia");
// Raised in makeJob and lowered in each finished handler; a plain int, so jobs must be made and
// finished on one thread.
int pending = 0;

// The caller must connect a finished handler that lowers pending, then start the job. The job
// deletes itself after finishing, so nobody else may delete it.
template <class JobT> JobT* makeJob(const QString& key) {
    auto* job = new JobT(serviceName);
    job->setAutoDelete(true);
    // Never a plain-text file as a stand-in for the secret store.
    job->setInsecureFallback(false);
    job->setKey(key);
    ++pending;
    return job;
}

// Member numbers are digits; anything else (a hand-edited Clube.ini) names no entry.
bool isMemberCode(const QString& code) {
    // The loop below would accept an empty code, as it has no character to reject.
    if (code.isEmpty()) {
        return false;
    }
    for (const QChar c : code) {
        // Compares with the ASCII digits, as QChar::isDigit would also accept digits of other
        // scripts.
        if (c < u'0' || c > u'9') {
            return false;
        }
    }
    return true;
}

bool namesEntry(const QString& club, const QString& code) {
    return !club.isEmpty() && isMemberCode(code);
}

void startDelete(const QString& key, CredentialStore::Done done) {
    auto* job = makeJob<QKeychain::DeletePasswordJob>(key);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* j) {
        --pending;
        if (done) {
            // An entry that was not there counts as success, since the wanted result is that none
            // remains.
            done(j->error() == QKeychain::NoError || j->error() == QKeychain::EntryNotFound);
        }
    });
    job->start();
}

// Answers on the GUI thread after the caller returned, as the store's own answers do.
template <class Answer> void answerLater(Answer answer) {
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(answer),
                              Qt::QueuedConnection);
}

} // namespace

QString CredentialStore::entryName(const QString& club, const QString& code) {
    // The code is digits only, so the last "/" always ends the club's name.
    return club + u'/' + code;
}

// Gives nullopt for an unusable pair and for any store error, a missing entry included; a stored
// empty password arrives as an empty string.
void CredentialStore::read(const QString& club, const QString& code, ReadDone done) {
    if (!namesEntry(club, code)) {
        if (done) {
            answerLater([done = std::move(done)] { done(std::nullopt); });
        }
        return;
    }
    auto* job = makeJob<QKeychain::ReadPasswordJob>(entryName(club, code));
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* j) {
        // Lowered before the callback is checked, so the count is right even when nobody wants the
        // answer.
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

void CredentialStore::remember(const QString& club, const QString& code, const QString& password,
                               Done done) {
    if (!namesEntry(club, code)) {
        if (done) {
            answerLater([done = std::move(done)] { done(false); });
        }
        return;
    }
    auto* job = makeJob<QKeychain::WritePasswordJob>(entryName(club, code));
    job->setTextData(password);
    QObject::connect(job, &QKeychain::Job::finished, [done = std::move(done)](QKeychain::Job* j) {
        --pending;
        if (done) {
            done(j->error() == QKeychain::NoError);
        }
    });
    job->start();
}

void CredentialStore::forget(const QString& club, const QString& code, Done done) {
    if (!namesEntry(club, code)) {
        if (done) {
            // Nothing can be stored under such a pair, so forgetting it succeeds, whereas remember
            // answers false.
            answerLater([done = std::move(done)] { done(true); });
        }
        return;
    }
    startDelete(entryName(club, code), std::move(done));
}

void CredentialStore::forgetUnscoped(const QString& code) {
    if (isMemberCode(code)) {
        // The key is the bare code, without the "club/" prefix that entryName adds.
        startDelete(code, nullptr);
    }
}

int CredentialStore::pendingJobs() {
    return pending;
}

// Affects jobs made from now on; those already made keep the name they were given.
void CredentialStore::setService(const QString& service) {
    serviceName = service;
}

QString CredentialStore::service() {
    return serviceName;
}
