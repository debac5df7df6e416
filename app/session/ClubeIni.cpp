/*
 * Reads and writes the club and member kept in a small INI file. Every call works out the path and
 * opens its own QSettings, so no state is held between calls.
 */
#include "ClubeIni.h"

#include <QFileInfo>
#include <QOperatingSystemVersion>
#include <QSettings>

namespace {

const QString bancoKey = QStringLiteral("BD/BANCO");
const QString associadoKey = QStringLiteral("BD/ASSOCIADO");

// Changes one key and leaves the other as it is. sync() writes the value out at once instead of
// leaving that to QSettings.
void writeKey(const QString& key, const QString& value) {
    QSettings ini(ClubeIni::path(), QSettings::IniFormat);
    ini.setValue(key, value);
    ini.sync();
}

} // namespace

ClubeIni::Platform ClubeIni::currentPlatform() {
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows
               ? Platform::Windows
               : Platform::Other;
}

QString ClubeIni::path(Platform platform) {
    if (platform == Platform::Windows) {
        return QStringLiteral("C:\\Users\\Public\\Documents\\Clube.ini");
    }
    // Relative on purpose: it follows the working directory of the moment.
    return QStringLiteral("Clube.ini");
}

ClubeIni::Values ClubeIni::read() {
    Values values;
    const QString file = path();
    // Here exists stays false, which tells a missing file from one that is present but lacks a
    // key: the latter gives exists as true and an empty string.
    if (!QFileInfo::exists(file)) {
        return values;
    }
    QSettings ini(file, QSettings::IniFormat);
    values.exists = true;
    values.banco = ini.value(bancoKey).toString();
    values.associado = ini.value(associadoKey).toString();
    return values;
}

void ClubeIni::writeBanco(const QString& banco) {
    writeKey(bancoKey, banco);
}

void ClubeIni::writeAssociado(const QString& associado) {
    writeKey(associadoKey, associado);
}
