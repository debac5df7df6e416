#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <optional>

// The runner's own admin connection to the database server: it recreates the clean schemas for
// each flow file, creates the app's user, loads fixtures and runs the flows' SQL steps.
class FlowDatabase {
public:
    struct Server {
        QString host;
        int port = 0;
        QString adminUser;
        QString adminPassword;
    };

    FlowDatabase() = default;
    ~FlowDatabase();

    [[nodiscard]] bool open(const Server& server, QString* error);
    // tavrion and clube_teste freshly created from db/central.sql and db/club.sql, the test club
    // registered, tb_parametros row 1, the app user granted; databases that an earlier file's
    // fixtures created are dropped.
    [[nodiscard]] bool reset(QString* error);
    [[nodiscard]] bool loadFile(const QString& path, QString* error);
    [[nodiscard]] bool exec(const QString& database, const QString& statement, QString* error);
    // First column of the first row as text; "NULL" for null, "" for no row.
    [[nodiscard]] std::optional<QString> scalar(const QString& database, const QString& statement,
                                                QString* error);

    QString appUser() const { return QStringLiteral("clube-gerente"); }
    QString appPassword() const { return appPassword_; }
    const Server& server() const { return server_; }

private:
    [[nodiscard]] bool runClient(const QString& database, const QByteArray& sql, QString* error);
    [[nodiscard]] bool grantAll(QString* error);
    QStringList databases();

    Server server_;
    QString connectionName_ = QStringLiteral("vorelia-flow-admin");
    QString appPassword_;
    QStringList ownDatabases_;
};
