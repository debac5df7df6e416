#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// A private D-Bus session with an unlocked secret store (gnome-keyring, secrets component) and a
// throwaway HOME, for the credential steps. Started only when the runner has no session bus;
// both daemons are our children, stopped by their PIDs, and end with the runner when it dies.
class KeyringSession {
public:
    KeyringSession() = default;
    ~KeyringSession();

    // Starts both daemons and exports DBUS_SESSION_BUS_ADDRESS for this process.
    [[nodiscard]] bool start(QString* error);
    void stop();

private:
    std::unique_ptr<QTemporaryDir> dir_;
    QProcess bus_;
    QProcess keyring_;
};
