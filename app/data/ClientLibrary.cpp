#include "ClientLibrary.h"

#include <QLibrary>

namespace {
struct Loaded {
    ClientLibrary calls;
    bool ok = false;
    QString why;
};

template <class F> bool take(QLibrary& library, const char* name, F& call, QString& why) {
    call = reinterpret_cast<F>(library.resolve(name));
    if (call == nullptr) {
        why = QStringLiteral("the client library has no %1").arg(QLatin1String(name));
        return false;
    }
    return true;
}

Loaded load() {
    Loaded loaded;
    // The name the SQL driver links against: the loader gives back the copy it loaded already.
    QLibrary library(QStringLiteral("mariadb"), 3);
    if (!library.load()) {
        loaded.why =
            QStringLiteral("the client library could not be loaded: ") + library.errorString();
        return loaded;
    }
    ClientLibrary& c = loaded.calls;
    loaded.ok = take(library, "mysql_character_set_name", c.characterSetName, loaded.why) &&
                take(library, "mysql_set_character_set", c.setCharacterSet, loaded.why) &&
                take(library, "mysql_errno", c.errorNumber, loaded.why) &&
                take(library, "mysql_error", c.errorText, loaded.why) &&
                take(library, "mysql_get_socket", c.socket, loaded.why) &&
                take(library, "mysql_real_escape_string", c.escape, loaded.why);
    // The library stays loaded for the rest of the run (QLibrary unloads only when asked).
    return loaded;
}
} // namespace

const ClientLibrary* ClientLibrary::get(QString* why) {
    static const Loaded loaded = load();
    if (!loaded.ok && why != nullptr) {
        *why = loaded.why;
    }
    return loaded.ok ? &loaded.calls : nullptr;
}
