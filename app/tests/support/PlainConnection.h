#pragma once

#include "data/ConnectionSettings.h"

#include <QSqlDatabase>
#include <QString>

// A bare QSqlDatabase connection named `name` to `settings`' server and database, without the
// app's connection layer (for comparisons and direct checks), over the driver's own TLS when the
// settings ask for TLS. Opened when it could be: see
// isOpen() and lastError().
QSqlDatabase openPlainConnection(const ConnectionSettings& settings, const QString& name);
