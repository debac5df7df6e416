#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

// Hands a mail to the device's e-mail application (a mailto: URL). Returns false when no mail
// program took it.
[[nodiscard]] bool sendMail(const QStringList& to, const QString& subject, const QString& body);
// The mailto: URL for a mail, and back (the flow runner reads caught mails with it).
QUrl mailUrl(const QStringList& to, const QString& subject, const QString& body);
struct MailParts {
    QStringList to;
    QString subject;
    QString body;
};
MailParts parseMailUrl(const QUrl& url);
