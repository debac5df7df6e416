#include "TFrmAgendaDesafiosTenis.h"

#include "data/TDM.h"
#include "resources/Pictures.h"
#include "screens/common/BoundList.h"
#include "screens/common/DateTexts.h"
#include "screens/common/ListRow.h"
#include "screens/common/Photos.h"
#include "screens/common/RoundPhotoCache.h"
#include "screens/common/Theme.h"
#include "session/DeviceClock.h"
#include "session/SessionState.h"

#include <QDateEdit>
#include <QLabel>
#include <QVBoxLayout>

namespace {
constexpr int PhotoSize = 42;
} // namespace

TFrmAgendaDesafiosTenis::TFrmAgendaDesafiosTenis(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Agenda Desafios"));
    topBar()->setTitle(QStringLiteral(" DESAFIOS"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Calendar, 68));
    LblAgendaDesafio = topBar()->titleLabel();
    LblAgendaDesafio->setObjectName(QStringLiteral("LblAgendaDesafio"));
    DataDesafio = new QDateEdit(topBar());
    DataDesafio->setObjectName(QStringLiteral("DataDesafio"));
    DataDesafio->setToolTip(QStringLiteral("Data desafios"));
    DataDesafio->setCalendarPopup(true);
    DataDesafio->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    DataDesafio->setDate(DeviceClock::now().date());
    topBar()->addRightWidget(DataDesafio);

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 0);
    Lista = new BoundList(content(), 180);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->bind(&DM->QueryAgendaDesafios);
    layout->addWidget(Lista, 1);
    ImgPadrao = new QLabel(content());
    ImgPadrao->setObjectName(QStringLiteral("ImgPadrao"));
    ImgPadrao->setPixmap(QPixmap::fromImage(Photos::defaultPicture()));
    ImgPadrao->hide();
    Circle1 = new QLabel(content());
    Circle1->setObjectName(QStringLiteral("Circle1"));
    Circle1->hide();

    connect(DataDesafio, &QDateEdit::dateChanged, this, [this] { SelecionaData(); });
}

void TFrmAgendaDesafiosTenis::SelecionaData() {
    listar();
}

void TFrmAgendaDesafiosTenis::listar() {
    Query& q = DM->QueryAgendaDesafios;
    q.close();
    q.setText(QStringLiteral("DATA"), DateTexts::sentDate(DataDesafio->date()));
    if (!q.open()) {
        messages().MessageOk(
            QStringLiteral("Atenção !"),
            QStringLiteral("Não foi possivel localizar agendamentos. Tente mais tarde."),
            [this] { close(); });
        return;
    }
    startDelayedLoad(Lista, [this] {
        fillAgenda(Lista, DM->QueryAgendaDesafios);
        messages().HideWait();
        Lista->setFocus();
    });
}

QString TFrmAgendaDesafiosTenis::dateLine(const QDate& date, int horario) {
    const SessionState& s = session();
    const int weekday = date.dayOfWeek() % 7 + 1; // 1 Sunday ... 7 Saturday
    return QStringLiteral("DATA:") + DateTexts::shownDate(date) + QLatin1Char(' ') +
           s.DiasSemana[static_cast<size_t>(weekday - 1)] + QStringLiteral(" Inicia:") +
           s.horaPadrao(horario).left(5);
}

void TFrmAgendaDesafiosTenis::fillAgenda(BoundList* list, Query& q) {
    list->clear();
    list->beginUpdate();
    RoundPhotoCache photos(PhotoSize);
    for (int i = 0; i < q.rowCount(); ++i) {
        q.setCurrentRow(i);
        fillRow(list->addRow(), q, photos);
    }
    q.first();
    list->endUpdate();
}

void TFrmAgendaDesafiosTenis::fillRow(ListRow* row, const Query& q, RoundPhotoCache& photos) {
    row->addText(
        QStringLiteral("Text4"),
        dateLine(q.date(QStringLiteral("BD_DATA")), q.integer(QStringLiteral("BN_HORARIO"))),
        QRect(6, 15, 342, 25), Theme::Text, 10, true);
    row->addText(QStringLiteral("Text5"), q.text(QStringLiteral("BC_DESCRICAO")),
                 QRect(6, 39, 321, 25), Theme::OrangeDark, 11, true);
    row->addImage(QStringLiteral("Image6"), photos.photo(q, QStringLiteral("FOTO1")),
                  QRect(6, 71, 49, 42));
    row->addText(QStringLiteral("Text2"), q.text(QStringLiteral("ASSOCIADO1")),
                 QRect(62, 79, 265, 25));
    row->addImage(QStringLiteral("Image7"), photos.photo(q, QStringLiteral("FOTO2")),
                  QRect(6, 119, 49, 42));
    row->addText(QStringLiteral("Text3"), q.text(QStringLiteral("ASSOCIADO2")),
                 QRect(62, 127, 265, 25));
}
