/*
 * Builds the connection settings in layers and decides whether the link to the server needs TLS.
 * The struct's defaults come first, then the settings file when it exists, then the environment,
 * and each layer replaces only the values it holds. The TLS choice rests on the CA file and the
 * host's text alone, so it can change with either.
 */
#include "ConnectionSettings.h"

#include <QDir>
#include <QFileInfo>
#include <QHostAddress>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString settingsFilePath() {
    const QString explicitPath = qEnvironmentVariable("VORELIA_CONFIG");
    if (!explicitPath.isEmpty()) {
        return explicitPath;
    }
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return config.isEmpty() ? QString() : config + QStringLiteral("/vorelia/connection.ini");
}

// Leaves `port` untouched for a text that is no number or lies outside 1 to 65535, so a missing
// key (empty text) or "70000" keeps the value of the layer before.
void readPort(const QString& text, int& port) {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok && value > 0 && value < 65536) {
        port = value;
    }
}

} // namespace

ConnectionSettings ConnectionSettings::fromDeployment() {
    ConnectionSettings s;
    const QString path = settingsFilePath();
    if (!path.isEmpty() && QFileInfo::exists(path)) {
        QSettings file(path, QSettings::IniFormat);
        file.beginGroup(QStringLiteral("server"));
        s.host = file.value(QStringLiteral("host"), s.host).toString();
        readPort(file.value(QStringLiteral("port")).toString(), s.port);
        s.user = file.value(QStringLiteral("user"), s.user).toString();
        s.password = file.value(QStringLiteral("password"), s.password).toString();
        s.caFile = file.value(QStringLiteral("ca_file"), s.caFile).toString();
        file.endGroup();
    }
    // Being set is enough: a variable holding an empty text still replaces the file's value, and
    // an empty host then counts as local.
    if (qEnvironmentVariableIsSet("VORELIA_DB_HOST")) {
        s.host = qEnvironmentVariable("VORELIA_DB_HOST");
    }
    if (qEnvironmentVariableIsSet("VORELIA_DB_PORT")) {
        readPort(qEnvironmentVariable("VORELIA_DB_PORT"), s.port);
    }
    if (qEnvironmentVariableIsSet("VORELIA_DB_USER")) {
        s.user = qEnvironmentVariable("VORELIA_DB_USER");
    }
    if (qEnvironmentVariableIsSet("VORELIA_DB_PASSWORD")) {
        s.password = qEnvironmentVariable("VORELIA_DB_PASSWORD");
    }
    if (qEnvironmentVariableIsSet("VORELIA_DB_CA")) {
        s.caFile = qEnvironmentVariable("VORELIA_DB_CA");
    }
    return s;
}

bool ConnectionSettings::isLoopback(const QString& host) {
    // No host is the client library's local server.
    if (host.isEmpty() || host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    // Only a literal address parses here. A name gives a null address and is not looked up, so it
    // counts as remote even if it resolves to 127.0.0.1.
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool ConnectionSettings::usesTls() const {
    return !caFile.isEmpty() || !isLoopback(host);
}
