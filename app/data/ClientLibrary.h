#pragma once

#include <QString>
#include <mysql.h>

// The calls of the MariaDB client library that the connection makes on the driver's session
// handle (character set, escaping, the socket). They are taken from the library the SQL driver
// itself loads, when the first session needs them: the program does not load the client library
// (and the TLS libraries under it) at its start, before its first frame, and the calls are those
// of the very library that made the handle.
struct ClientLibrary {
    decltype(&mysql_character_set_name) characterSetName = nullptr;
    decltype(&mysql_set_character_set) setCharacterSet = nullptr;
    decltype(&mysql_errno) errorNumber = nullptr;
    decltype(&mysql_error) errorText = nullptr;
    decltype(&mysql_get_socket) socket = nullptr;
    decltype(&mysql_real_escape_string) escape = nullptr;

    // The library's calls, or null (with `why`) when it cannot be loaded or lacks one of them.
    // Loaded once, by the first caller of any thread.
    static const ClientLibrary* get(QString* why = nullptr);
};
