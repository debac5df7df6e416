#pragma once

#include <QString>
#include <functional>
#include <optional>

// The remembered password of the automatic login, kept in the operating system's secret store of
// the user account (QtKeychain), one entry per club database and member code: a member code means
// another member in another club, so no club's password is ever tried for another. Nothing else
// ever holds it: without a usable secret store the app simply does not remember. Calls are
// asynchronous; the callback runs on the GUI thread.
class CredentialStore {
public:
    using ReadDone = std::function<void(std::optional<QString> password)>;
    using Done = std::function<void(bool ok)>;

    // The password remembered for the member of that club; none for an empty club or a code
    // that is not a member number.
    static void read(const QString& club, const QString& code, ReadDone done);
    // Replaces any password remembered for the member of that club.
    static void remember(const QString& club, const QString& code, const QString& password,
                         Done done = nullptr);
    static void forget(const QString& club, const QString& code, Done done = nullptr);
    // Forgets what earlier versions remembered under the member code alone, for any club.
    static void forgetUnscoped(const QString& code);

    // The entry's name in the secret store: "club/code".
    static QString entryName(const QString& club, const QString& code);

    // Secret-store jobs started and not finished yet (the flow runner waits for none).
    static int pendingJobs();
    // The entries' service name; tests give each run a name of its own so it starts empty.
    static void setService(const QString& service);
    static QString service();
};
