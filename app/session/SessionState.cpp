/*
 * Holds the single session object that the screens share, with its lookups and its return to
 * default values.
 */
#include "SessionState.h"

// Positions count from 1, so 1 reads element 0; one outside the list gives an empty string.
QString SessionState::horaPadrao(int position) const {
    if (position < 1 || position > static_cast<int>(HorasPadrao.size())) {
        return {};
    }
    return HorasPadrao[static_cast<std::size_t>(position - 1)];
}

// Sunday comes first, at index 0.
void SessionState::fillDiasSemana() {
    DiasSemana = {QStringLiteral("Domingo"),      QStringLiteral("Segunda feira"),
                  QStringLiteral("Terça feira"),  QStringLiteral("Quarta feira"),
                  QStringLiteral("Quinta feira"), QStringLiteral("Sexta feira"),
                  QStringLiteral("Sabado")};
}

void SessionState::reset() {
    *this = SessionState{};
}

SessionState& session() {
    static SessionState state;
    return state;
}
