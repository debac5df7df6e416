#pragma once

#include <QString>

// Outcome of a database call. The text is for developers and tests only: screens show their own
// fixed sentences and never this detail.
struct DbError {
    int nativeCode = 0; // server error number (1205 lock wait, 2006/2013 server gone, ...)
    QString text;
};
