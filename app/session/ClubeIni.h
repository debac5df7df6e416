#pragma once

#include <QString>

// The small local settings file: section [BD] with BANCO (the chosen club database) and ASSOCIADO
// (the last member who logged in with a password). Nothing else is ever stored there.
class ClubeIni {
public:
    enum class Platform { Windows, Other };
    static Platform currentPlatform();

    // "C:\Users\Public\Documents\Clube.ini" on Windows, otherwise "Clube.ini" in the working
    // directory; decided at each call.
    static QString path(Platform platform = currentPlatform());

    struct Values {
        bool exists = false;
        QString banco;
        QString associado;
    };
    static Values read();
    static void writeBanco(const QString& banco);
    static void writeAssociado(const QString& associado);
};
