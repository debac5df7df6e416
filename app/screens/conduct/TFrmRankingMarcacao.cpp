#include "TFrmRankingMarcacao.h"

#include "ConductRules.h"
#include "data/TDM.h"
#include "resources/Pictures.h"
#include "screens/common/BoundList.h"
#include "screens/common/ListRow.h"
#include "screens/common/Photos.h"
#include "session/SessionState.h"

#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

namespace {
const int rowHeight = 90;
const int photoSize = 64;
} // namespace

TFrmRankingMarcacao::TFrmRankingMarcacao(Screen* opener) : Screen(opener) {
    setWindowTitle(QStringLiteral("Ranking"));
    topBar()->setTitle(QStringLiteral("RANKING MARCAÇÕES   (60  DIAS)"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Ranking, 68));

    auto* layout = new QVBoxLayout(content());
    layout->setContentsMargins(0, 0, 0, 0);
    Lista = new BoundList(content(), rowHeight);
    Lista->setObjectName(QStringLiteral("Lista"));
    Lista->bind(&DM->QueryRankingMarcacao);
    layout->addWidget(Lista, 1);
    ImgPadrao = new QLabel(content());
    ImgPadrao->setObjectName(QStringLiteral("ImgPadrao"));
    ImgPadrao->setPixmap(QPixmap::fromImage(Photos::defaultPicture()));
    ImgPadrao->hide();
}

void TFrmRankingMarcacao::onShow() {
    DialogoShow();
}

void TFrmRankingMarcacao::DialogoShow() {
    startDelayedLoad(Lista, [this] { carregar(); });
}

void TFrmRankingMarcacao::carregar() {
    Query& q = DM->QueryRankingMarcacao;
    q.close();
    q.setInteger(QStringLiteral("MODALIDADE"), session().Modalidade);
    if (!q.open()) {
        messages().HideWait();
        messages().MessageOk(
            QStringLiteral("Atenção !"),
            QStringLiteral("Não foi possivel atualizar ranking. Tente mais tarde."),
            [this] { close(); });
        return;
    }
    Lista->clear();
    Lista->beginUpdate();
    // Members without a photo share one round default picture.
    QHash<QByteArray, QPixmap> photos;
    const int width = Lista->viewport()->width();
    for (q.first(); !q.eof(); q.next()) {
        ListRow* row = Lista->addRow();
        const QByteArray blob =
            q.isNull(QStringLiteral("FOTO")) ? QByteArray() : q.blob(QStringLiteral("FOTO"));
        auto photo = photos.constFind(blob);
        if (photo == photos.constEnd()) {
            photo = photos.insert(
                blob,
                Photos::roundCut(Photos::fromBlob(blob, Photos::defaultPicture()), photoSize));
        }
        row->addImage(QStringLiteral("Image2"), *photo,
                      QRect(12, (rowHeight - photoSize) / 2, photoSize, photoSize));
        row->addText(QStringLiteral("Text1"), q.text(QStringLiteral("NOME")),
                     QRect(88, 16, width - 150, 28), QColor(0x80, 0x80, 0x80), 15);
        row->addText(QStringLiteral("Text3"),
                     ConductRules::timesPlayedText(q.int64(QStringLiteral("TOTAL"))),
                     QRect(88, 48, width - 150, 24), QColor(0x33, 0x33, 0x33), 11);
        QLabel* rank = row->addText(QStringLiteral("Text4"), QString::number(row->index() + 1),
                                    QRect(width - 60, 0, 50, rowHeight), Qt::black, 18, true);
        rank->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // The first member is the selected one.
    q.first();
    Lista->endUpdate();
    messages().HideWait();
    Lista->setFocus();
}
