/*
 * Builds a mailto: URL from the parts of a mail, takes such a URL apart again, and hands one to
 * the desktop's handler. Recipients are joined and split at commas, so an address must not contain
 * one.
 */
#include "SendMail.h"

#include <QDesktopServices>
#include <QUrlQuery>

QUrl mailUrl(const QStringList& to, const QString& subject, const QString& body) {
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(to.join(QLatin1Char(',')));
    QUrlQuery query;
    // Blanks and line breaks as %20 and %0A: mail programs read '+' literally in mailto URLs.
    auto encode = [](const QString& text) {
        return QString::fromLatin1(QUrl::toPercentEncoding(text));
    };
    // Encoding the text first keeps its own separators from splitting the query: "A&B" goes in as
    // "A%26B".
    query.addQueryItem(QStringLiteral("subject"), encode(subject));
    query.addQueryItem(QStringLiteral("body"), encode(body));
    url.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    return url;
}

MailParts parseMailUrl(const QUrl& url) {
    MailParts parts;
    const QString path = url.path(QUrl::FullyDecoded);
    // Splitting an empty path would yield one empty recipient, so the list is left empty instead.
    if (!path.isEmpty()) {
        parts.to = path.split(QLatin1Char(','));
    }
    const QUrlQuery query(url.query(QUrl::FullyEncoded));
    parts.subject = query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded);
    parts.body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    return parts;
}

bool sendMail(const QStringList& to, const QString& subject, const QString& body) {
    // True means that a handler was started, not that the mail was sent.
    return QDesktopServices::openUrl(mailUrl(to, subject, body));
}
