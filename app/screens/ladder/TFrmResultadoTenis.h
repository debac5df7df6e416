#pragma once

#include "rules/ChallengeService.h"
#include "screens/common/Screen.h"

#include <array>

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

// Entering a challenge's result: the games of each player in up to three sets, or one of four
// flags (walkover or withdrawal of either player). Either player of the open challenge may
// enter it, as often as the challenge stays open; the last entry stands.
class TFrmResultadoTenis : public Screen {
    Q_OBJECT
public:
    explicit TFrmResultadoTenis(Screen* opener);

    QLabel* ISLabelDesafiante = nullptr;
    QLabel* ISLabelTenista1 = nullptr;
    QCheckBox* CheckBoxWxO1 = nullptr;
    QCheckBox* CheckBoxDesistencia1 = nullptr;
    QComboBox* cb1SETTen1 = nullptr;
    QComboBox* cb2SetTen1 = nullptr;
    QComboBox* cb3SetTen1 = nullptr;
    QLabel* ISLabelDesafiado = nullptr;
    QLabel* ISLabelTenista2 = nullptr;
    QCheckBox* CheckBoxWxO2 = nullptr;
    QCheckBox* CheckBoxDesistencia2 = nullptr;
    QComboBox* cb1SetTen2 = nullptr;
    QComboBox* cb2SetTen2 = nullptr;
    QComboBox* cb3SetTen2 = nullptr;
    QPushButton* ISTextButtonConfirma = nullptr;

protected:
    void onShow() override { MostraDesafio(); }

private:
    void MostraDesafio();
    void CheckBoxWxO1Change(bool ticked);
    void CheckBoxDesistencia1Change(bool ticked);
    void CheckBoxWxO2Change(bool ticked);
    void CheckBoxDesistencia2Change(bool ticked);
    // Keeps the four flags exclusive: a ticked box disables the other three, with its warning.
    void flagChanged(QCheckBox* box, bool ticked, const QString& warning);
    void ConfirmaResultado();

    std::array<QComboBox*, 3> challengerCombos() const;
    std::array<QComboBox*, 3> challengedCombos() const;
    std::array<QCheckBox*, 4> flags() const;

    // The challenge shown, as loaded.
    ChallengeResultEntry loaded_;
    bool loadedOk_ = false;
};
