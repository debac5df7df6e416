/*
 * Loads the booking counts of the session's sport, turns each query row into an entry and hands
 * the entries to the filler, which draws the rows in batches. Photos follow separately:
 * mostraFotos works out the pages in view and lePagina reads those not yet in paginasLidas_, once
 * right after the load and again as the list scrolls. entries_ is the shared state, and a row's
 * index in the list is its index there. A failed read of counts or photos sets falhou_, which
 * stops further photo reads, and the screen closes after the message.
 */
#include "TFrmRankingMarcacao.h"

#include "ConductRules.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "resources/Pictures.h"
#include "screens/common/BoundList.h"
#include "screens/common/ListRow.h"
#include "screens/common/PhotoList.h"
#include "screens/common/RoundPhotoCache.h"
#include "session/SessionState.h"

#include <QHash>
#include <QLabel>
#include <QScrollBar>
#include <algorithm>

namespace {
const int rowHeight = 90;
const int photoSize = 64;
// Centred in the row's height: (90 - 64) / 2 leaves 13 pixels above and below the photo.
const QRect photoPlace(12, (rowHeight - photoSize) / 2, photoSize, photoSize);
} // namespace

TFrmRankingMarcacao::TFrmRankingMarcacao(Screen* opener)
    : Screen(opener), list_(this, rowHeight, &DM->QueryRankingMarcacao) {
    setWindowTitle(QStringLiteral("Ranking"));
    topBar()->setTitle(QStringLiteral("RANKING MARCAÇÕES   (60  DIAS)"));
    topBar()->setIcon(Pictures::pixmap(Pictures::Kind::Ranking, 68));

    Lista = list_.lista();
    ImgPadrao = list_.imgPadrao();
    Circle = list_.circle();
    connect(Lista->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { fotosAoRolar(); });
}

TFrmRankingMarcacao::~TFrmRankingMarcacao() = default;

void TFrmRankingMarcacao::onShow() {
    DialogoShow();
}

void TFrmRankingMarcacao::DialogoShow() {
    // A filler still adding rows from an earlier load would call fillRow with indexes into
    // entries_, which carregar clears and refills.
    list_.filler().stop();
    startDelayedLoad(Lista, [this] { carregar(); });
}

void TFrmRankingMarcacao::carregar() {
    Query& q = DM->QueryRankingMarcacao;
    q.close();
    q.setInteger(QStringLiteral("MODALIDADE"), session().Modalidade);
    if (!q.open()) {
        falhaLeitura();
        return;
    }
    entries_.clear();
    entries_.reserve(q.rowCount());
    for (q.first(); !q.eof(); q.next()) {
        Entry e;
        e.codigo = q.integer(QStringLiteral("BN_CODASS"));
        e.nome = q.text(QStringLiteral("NOME"));
        e.total = q.int64(QStringLiteral("TOTAL"));
        entries_.append(std::move(e));
    }
    // The first member is the selected one.
    q.first();
    paginasLidas_.clear();
    falhou_ = false;
    // Must exist before the filler starts, since fillRow asks it for a picture at once, even for
    // an entry whose photo is not read yet.
    photos_ = std::make_unique<RoundPhotoCache>(photoSize);
    // The first screenful is drawn now, the other rows a batch per turn of the event loop.
    list_.filler().start(static_cast<int>(entries_.size()),
                         [this](ListRow* row, int index) { fillRow(row, index); });
    // falhaLeitura has already hidden the wait indicator and shown the message when this returns
    // false.
    if (!mostraFotos()) {
        return;
    }
    messages().HideWait();
    Lista->setFocus();
}

void TFrmRankingMarcacao::fillRow(ListRow* row, int index) {
    const Entry& e = entries_[index];
    const int width = Lista->viewport()->width();
    row->addImage(QStringLiteral("Image2"), photos_->photo(e.foto), photoPlace);
    row->addText(QStringLiteral("Text1"), e.nome, QRect(88, 16, width - 150, 28),
                 QColor(0x80, 0x80, 0x80), 15);
    row->addText(QStringLiteral("Text3"), ConductRules::timesPlayedText(e.total),
                 QRect(88, 48, width - 150, 24), QColor(0x33, 0x33, 0x33), 11);
    QLabel* rank = row->addText(QStringLiteral("Text4"), QString::number(index + 1),
                                QRect(width - 60, 0, 50, rowHeight), Qt::black, 18, true);
    rank->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

bool TFrmRankingMarcacao::mostraFotos() {
    if (falhou_) {
        return false;
    }
    const QVector<int> pages = ConductRules::fotoPagesInView(
        Lista->verticalScrollBar()->value(), Lista->viewport()->height(), rowHeight,
        static_cast<int>(entries_.size()), QueryCatalogue::rankingFotosPorPagina);
    for (const int page : pages) {
        if (!paginasLidas_.contains(page) && !lePagina(page)) {
            falhaLeitura();
            return false;
        }
    }
    return true;
}

bool TFrmRankingMarcacao::lePagina(int page) {
    const int per = QueryCatalogue::rankingFotosPorPagina;
    const int first = page * per;
    // Last index of the page, cut to the list's end. With 10 photos per page and 23 entries, page
    // 2 runs from 20 to min(23, 30) - 1 = 22.
    const int last = std::min(static_cast<int>(entries_.size()), first + per) - 1;
    Query& f = DM->QueryFotosRanking;
    f.close();
    // Each of the `per` parameters gets a value, so a short page repeats its last member: in that
    // example ASSOCIADO4 to ASSOCIADO10 receive entry 22 again.
    for (int i = 0; i < per; ++i) {
        f.setInteger(QStringLiteral("ASSOCIADO%1").arg(i + 1),
                     entries_[std::min(first + i, last)].codigo);
    }
    if (!f.open()) {
        return false;
    }
    QHash<int, QByteArray> byCode;
    for (f.first(); !f.eof(); f.next()) {
        byCode.insert(f.integer(QStringLiteral("BN_CODASS")),
                      f.isNull(QStringLiteral("FOTO")) ? QByteArray()
                                                       : f.blob(QStringLiteral("FOTO")));
    }
    f.close();
    for (int i = first; i <= last; ++i) {
        Entry& e = entries_[i];
        // A member the query returned no row for gets an empty array, the same as a null FOTO, and
        // so the default picture.
        e.foto = byCode.value(e.codigo);
        e.fotoLida = true;
        // Rows the filler has not added yet take the photo when they are made.
        if (ListRow* row = Lista->row(i)) {
            row->addImage(QStringLiteral("Image2"), photos_->photo(e.foto), photoPlace);
        }
    }
    // Marked only after a successful read, so scrolling back over the page does not query it
    // again.
    paginasLidas_.insert(page);
    return true;
}

void TFrmRankingMarcacao::fotosAoRolar() {
    // A fling moves the bar many times per frame: one read of the pages in view once it rests
    // for a turn of the event loop.
    if (fotosPendentes_ || falhou_ || entries_.isEmpty()) {
        return;
    }
    fotosPendentes_ = true;
    startExecute(
        [this] {
            // Cleared before the read, so a scroll arriving during it can queue another pass.
            fotosPendentes_ = false;
            mostraFotos();
        },
        0);
}

void TFrmRankingMarcacao::falhaLeitura() {
    // A failed read of the photos is the ranking failing to load, as a failed read of the
    // counts: the member is told, and the screen closes once he confirms.
    falhou_ = true;
    list_.filler().stop();
    messages().HideWait();
    messages().MessageOk(QStringLiteral("Atenção !"),
                         QStringLiteral("Não foi possivel atualizar ranking. Tente mais tarde."),
                         [this] { close(); });
}
