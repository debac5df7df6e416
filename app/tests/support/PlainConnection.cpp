#include "PlainConnection.h"

QSqlDatabase openPlainConnection(const ConnectionSettings& settings, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setDatabaseName(settings.database);
    if (settings.usesTls()) {
        // The driver's own TLS, with the certificate checked against the CA (not the host name,
        // which the app's connection checks): enough for the comparisons this is made for.
        db.setConnectOptions(QStringLiteral("SSL_CA=") + settings.caFile);
    }
    db.open();
    return db;
}
