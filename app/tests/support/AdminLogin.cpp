/*
 * Reads the tests' server login from environment variables. Both functions go through the same
 * list of required names; environmentComplete() only reports a gap, while fromEnvironment() ends
 * the program at the first one.
 */
#include "AdminLogin.h"

#include <QtGlobal>

namespace {

const char* const variables[] = {"VORELIA_DB_HOST", "VORELIA_DB_PORT", "VORELIA_ADMIN_USER",
                                 "VORELIA_ADMIN_PASSWORD"};

} // namespace

bool AdminLogin::environmentComplete() {
    for (const char* name : variables) {
        if (qEnvironmentVariable(name).isEmpty()) {
            return false;
        }
    }
    return true;
}

AdminLogin AdminLogin::fromEnvironment() {
    for (const char* name : variables) {
        if (qEnvironmentVariable(name).isEmpty()) {
            qFatal("%s is not set: start a server with db/private-server.sh (private_db_start) "
                   "or run ./test.sh",
                   name);
        }
    }
    AdminLogin login;
    login.host = qEnvironmentVariable("VORELIA_DB_HOST");
    // Text that is not a number gives port 0, not the default 3306.
    login.port = qEnvironmentVariableIntValue("VORELIA_DB_PORT");
    login.user = qEnvironmentVariable("VORELIA_ADMIN_USER");
    login.password = qEnvironmentVariable("VORELIA_ADMIN_PASSWORD");
    // Not in the required list, so it may be empty.
    login.caFile = qEnvironmentVariable("VORELIA_DB_CA");
    return login;
}
