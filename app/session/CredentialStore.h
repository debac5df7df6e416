#pragma once

#include <QString>
#include <functional>
#include <optional>

// The remembered password of the automatic login, kept in the operating system's secret store of
// the user account (QtKeychain) under the member code. Nothing else ever holds it: without a
// usable secret store the app simply does not remember. Calls are asynchronous; the callback runs
// on the GUI thread.
class CredentialStore {
public:
    using ReadDone = std::function<void(std::optional<QString> password)>;
    using Done = std::function<void(bool ok)>;

    static void read(const QString& code, ReadDone done);
    // Replaces any password remembered for the code.
    static void remember(const QString& code, const QString& password, Done done = nullptr);
    static void forget(const QString& code, Done done = nullptr);

    // Secret-store jobs started and not finished yet (the flow runner waits for none).
    static int pendingJobs();
    // The entries' service name; tests give each run a name of its own so it starts empty.
    static void setService(const QString& service);
    static QString service();
};
