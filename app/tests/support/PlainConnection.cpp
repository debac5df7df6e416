#include "PlainConnection.h"

QSqlDatabase openPlainConnection(const ConnectionSettings& settings, const QString& name) {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), name);
    db.setHostName(settings.host);
    db.setPort(settings.port);
    db.setUserName(settings.user);
    db.setPassword(settings.password);
    db.setDatabaseName(settings.database);
    db.open();
    return db;
}
