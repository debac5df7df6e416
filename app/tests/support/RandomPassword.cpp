/*
 * Builds the password one independent draw at a time; bounded(62) gives 0 to 61, never the array's
 * closing NUL.
 */
#include "RandomPassword.h"

#include <QRandomGenerator>

QString randomPassword() {
    static const char alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString out;
    for (int i = 0; i < 24; ++i) {
        out += QChar::fromLatin1(alphabet[QRandomGenerator::system()->bounded(62)]);
    }
    return out;
}
