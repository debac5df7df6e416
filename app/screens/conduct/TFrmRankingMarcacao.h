#pragma once

#include "screens/common/PhotoList.h"
#include "screens/common/Screen.h"

#include <QByteArray>
#include <QSet>
#include <QVector>
#include <memory>

class BoundList;
class ListRow;
class QLabel;
class RoundPhotoCache;

// Members ranked by their bookings of the chosen sport over the last 60 days, most active first.
// The counts and names come in one read; the photos are read a page at a time, for the rows the
// list shows, as the member scrolls.
class TFrmRankingMarcacao : public Screen {
    Q_OBJECT
public:
    explicit TFrmRankingMarcacao(Screen* opener);
    ~TFrmRankingMarcacao() override;

    BoundList* Lista = nullptr;
    QLabel* ImgPadrao = nullptr;
    QLabel* Circle = nullptr;

protected:
    void onShow() override;

private:
    struct Entry {
        int codigo = 0;
        QString nome;
        qint64 total = 0;
        bool fotoLida = false;
        QByteArray foto; // empty: the default picture
    };

    void DialogoShow();
    void carregar();
    void fillRow(ListRow* row, int index);
    // Reads the photos of the pages in view that are not read yet; false after a failed read.
    bool mostraFotos();
    bool lePagina(int page);
    void fotosAoRolar();
    void falhaLeitura();

    PhotoList list_;
    std::unique_ptr<RoundPhotoCache> photos_;
    QVector<Entry> entries_;
    QSet<int> paginasLidas_;
    bool fotosPendentes_ = false;
    bool falhou_ = false;
};
