/*
 * Fills an empty club database with repeatable random data, and decides whether a club kept from
 * an earlier run can be used again. Rows go from sports and hours through courts, timetable and
 * members to the bookings; the challenges, closures and complaints come last because they are
 * selected from the bookings. One fixed-seed generator feeds the random values. Rows are gathered
 * into multi-row statements, which have to be flushed before anything reads the table, and the
 * first failed statement ends the run.
 */
#include "LargeClub.h"

#include "TestDatabase.h"

#include <QDate>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStringList>
#include <QVariant>
#include <cstdio>

namespace {

// Names go between quotes in the SQL without escaping, so an entry here or in lastNames must hold
// no apostrophe. The text is UTF-8 and is read with fromUtf8.
const char* const firstNames[] = {
    "Ana",     "Beatriz", "Camila",  "Daniela", "Fernanda", "Gabriela", "Helena", "Isabela",
    "Juliana", "Larissa", "Mariana", "Natália", "Patrícia", "Renata",   "Sofia",  "André",
    "Bruno",   "Carlos",  "Diego",   "Eduardo", "Felipe",   "Gustavo",  "João",   "Lucas",
    "Marcelo", "Paulo",   "Rafael",  "Sérgio",  "Thiago",   "Vinícius"};
const char* const lastNames[] = {
    "Silva",  "Santos", "Oliveira", "Souza",   "Rodrigues", "Ferreira", "Alves",   "Pereira",
    "Lima",   "Gomes",  "Costa",    "Ribeiro", "Martins",   "Carvalho", "Almeida", "Lopes",
    "Soares", "Rocha",  "Dias",     "Nunes",   "Moreira",   "Cardoso",  "Araújo",  "Teixeira"};

template <typename T, std::size_t N> const char* pick(QRandomGenerator& rnd, T (&list)[N]) {
    return list[rnd.bounded(static_cast<int>(N))];
}

// Inserts rows in statements of `batch` rows each.
class BatchInsert {
public:
    BatchInsert(TestDatabase& db, QString head, int batch)
        : db_(db), head_(std::move(head)), batch_(batch) {}

    // True may only mean that the row is waiting: an error in it shows up at the add() that fills
    // the batch, or at flush(). With a batch of 100, the first 99 calls send nothing.
    [[nodiscard]] bool add(const QString& row) {
        if (count_ > 0) {
            sql_ += u',';
        }
        sql_ += row;
        return ++count_ < batch_ || flush();
    }

    // Must be called after the last add(), because no destructor sends a part-filled batch.
    // Nothing to send counts as success, so a row total that is an exact multiple of the batch
    // causes no INSERT without rows.
    [[nodiscard]] bool flush() {
        if (count_ == 0) {
            return true;
        }
        const bool ok = db_.run(QStringList{head_ + sql_});
        sql_.clear();
        count_ = 0;
        return ok;
    }

private:
    TestDatabase& db_;
    QString head_;
    int batch_;
    QString sql_;
    int count_ = 0;
};

QString blobLiteral(const QByteArray& bytes) {
    return QStringLiteral("0x") + QString::fromLatin1(bytes.toHex());
}

// Qt counts Monday as 1 and Sunday as 7: Sunday gives 7 % 7 + 1 = 1, Monday 2 and Saturday 7.
int dayOfWeek(const QDate& d) {
    return d.dayOfWeek() % 7 + 1;
} // 1 Sunday ... 7 Saturday

// Court 3 on weekday 3 at hour 5 is 3305. Timetable and bookings both compute the code here, so a
// booking matches its timetable row without a lookup. Codes stay distinct while hours are below
// 100 and weekdays below 10.
int slotCode(int court, int weekday, int hour) {
    return court * 1000 + weekday * 100 + hour;
}

} // namespace

bool LargeClub::generate(TestDatabase& db, const LargeClubShape& shape, QString& error) {
    // The fixed seed makes every run draw the same values. Adding, dropping or moving a draw
    // changes the random data after it, and so the club being measured.
    QRandomGenerator rnd(20240312);
    const auto fail = [&] {
        error = db.lastError();
        return false;
    };
    if (!db.run(QStringLiteral(
            "INSERT INTO tb_modalidades (BN_CODMOD, BC_DESCRICAO) VALUES (1, 'Tenis'), "
            "(2, 'Beach Tenis'), (3, 'Volei'), (4, 'FuteVolei'), (5, 'Paddle');"
            "INSERT INTO tb_professores (BN_CODPRO, BC_NOME, BC_STATUS) VALUES "
            "(1, 'Prof A', 'S'), (2, 'Prof B', NULL), (3, 'Prof C', 'N')"))) {
        return fail();
    }
    {
        BatchInsert hours(db, QStringLiteral("INSERT INTO tb_horapadrao VALUES "), 100);
        for (int sport = 1; sport <= 5; ++sport) {
            for (int h = 1; h <= 15; ++h) {
                if (!hours.add(QStringLiteral("(%1,%2,'%3:00 - %4:00')")
                                   .arg(sport)
                                   .arg(h)
                                   .arg(6 + h, 2, 10, QChar(u'0'))
                                   .arg(7 + h, 2, 10, QChar(u'0')))) {
                    return fail();
                }
            }
        }
        if (!hours.flush()) {
            return fail();
        }
    }

    // Courts: half tennis, the rest spread over the other sports.
    QList<int> sportOf{0};
    {
        BatchInsert courts(db,
                           QStringLiteral("INSERT INTO tb_quadras (BN_CODQUA, BC_DESCRICAO, "
                                          "BC_CLUBE, BC_BLOQUEADA, BN_CODMOD) VALUES "),
                           100);
        for (int c = 1; c <= shape.courts; ++c) {
            // Of 24 courts, 1 to 12 get sport 1; the others cycle through 2 to 5, so court 13
            // gives 2 + 1 = 3 and court 16 gives 2. The filler at index 0 lets sportOf be indexed
            // by court number.
            const int sport = c <= shape.courts / 2 ? 1 : 2 + (c % 4);
            sportOf.append(sport);
            if (!courts.add(QStringLiteral("(%1,'Quadra %1','S','N',%2)").arg(c).arg(sport))) {
                return fail();
            }
        }
        if (!courts.flush()) {
            return fail();
        }
    }
    {
        BatchInsert timetable(db,
                              QStringLiteral("INSERT INTO tb_horarios (BN_CODHOR, BN_CODQUA, "
                                             "BN_HORARIO, BN_SEMANA, BN_TIPO, BN_CODPRO) VALUES "),
                              2000);
        for (int c = 1; c <= shape.courts; ++c) {
            for (int w = 1; w <= 7; ++w) {
                for (int h = 1; h <= 15; ++h) {
                    // Lessons fill the first two hours of the tennis courts from Monday to
                    // Saturday. 1 + w % 3 then picks one of the three teachers: Monday (2) gets 3,
                    // Tuesday (3) gets 1.
                    const bool lesson = sportOf[c] == 1 && h <= 2 && w >= 2;
                    if (!timetable.add(QStringLiteral("(%1,%2,%3,%4,%5,%6)")
                                           .arg(slotCode(c, w, h))
                                           .arg(c)
                                           .arg(h)
                                           .arg(w)
                                           .arg(lesson ? 2 : 1)
                                           .arg(lesson ? QString::number(1 + w % 3)
                                                       : QStringLiteral("NULL")))) {
                        return fail();
                    }
                }
            }
        }
        if (!timetable.flush()) {
            return fail();
        }
    }
    {
        // Photos make these rows long: 250 of them, at about 4,100 hex characters each, already
        // give a statement of about 1 MB, so a larger batch comes closer to the server's packet
        // limit.
        BatchInsert people(db,
                           QStringLiteral("INSERT INTO tb_associados (BN_CODASS, BC_NOME, "
                                          "BC_APELIDO, BC_TELEFONE, BC_EMAIL, BM_FOTO, "
                                          "BC_SENHA, BC_SEXO, BC_CATEGORIA, BN_POSICAO, "
                                          "BN_BARRAS) VALUES "),
                           250);
        for (int i = 0; i < shape.members; ++i) {
            // A photo of a typical size (2 KB) so that rows carry what the app really reads.
            QByteArray photo(2048, '\0');
            for (char& b : photo) {
                b = static_cast<char>(rnd.bounded(256));
            }
            const QString first = QString::fromUtf8(pick(rnd, firstNames));
            const QString name = first + u' ' + QString::fromUtf8(pick(rnd, lastNames)) + u' ' +
                                 QString::fromUtf8(pick(rnd, lastNames));
            const int code = 100001 + i;
            // %1 occurs three times, so the e-mail address and BN_BARRAS carry the member code
            // too. Member i = 49 gets code 100050, 'M', category 4 and no position; one in 50 has
            // category 4, which leaves 4,900 of 5,000 in category 1. The first 15 take the
            // positions that tb_piramide lists.
            if (!people.add(QStringLiteral("(%1,'%2','%3','(11) 9%4','socio%1@example.com',%5,"
                                           "'1234','%6','%7',%8,%1)")
                                .arg(code)
                                .arg(name, first)
                                .arg(rnd.bounded(10000000, 99999999))
                                .arg(blobLiteral(photo),
                                     i % 2 ? QStringLiteral("M") : QStringLiteral("F"),
                                     i % 50 == 49 ? QStringLiteral("4") : QStringLiteral("1"),
                                     i < 15 ? QString::number(i + 1) : QStringLiteral("NULL")))) {
                return fail();
            }
        }
        if (!people.flush()) {
            return fail();
        }
    }

    // Bookings: every court-day-hour is taken with the probability that gives the wanted total.
    const QDate first = QDate::fromString(firstDay(), Qt::ISODate);
    const double slotsTotal = 15.0 * shape.courts * shape.days;
    // 15 hours x 24 courts x 1,461 days are 525,960 slots, so 500,000 bookings need a chance of
    // about 0.951 per slot, scaled to the 32-bit range of generate(). The cap at 1.0 keeps the
    // cast in range when more bookings are wanted than there are slots.
    const quint32 threshold =
        static_cast<quint32>(std::min(1.0, shape.bookings / slotsTotal) * 4294967295.0);
    int written = 0;
    BatchInsert bookings(db,
                         QStringLiteral("INSERT INTO tb_reservas (BN_CODQUA, BD_DATA, "
                                        "BN_CODHOR, BN_CODASS1, BN_CODASS2, BN_CODASS3, "
                                        "BN_CODASS4, BC_HORARIO, BC_HORARIOASS1) VALUES "),
                         5000);
    // Lets InnoDB put off checking unique secondary indexes, which speeds up the bulk load. The
    // data must then hold no duplicates; the loops below visit each court, day and hour at most
    // once.
    if (!db.run(QStringLiteral("SET SESSION unique_checks = 0"))) {
        return fail();
    }
    for (int d = 0; d < shape.days && written < shape.bookings; ++d) {
        const QDate day = first.addDays(d);
        const QString dayText = day.toString(Qt::ISODate);
        const int w = dayOfWeek(day);
        for (int c = 1; c <= shape.courts && written < shape.bookings; ++c) {
            for (int h = 1; h <= 15 && written < shape.bookings; ++h) {
                if (rnd.generate() > threshold) {
                    continue;
                }
                // The players are drawn independently, so one booking can name the same member
                // twice, and counts per member have to allow for it.
                const int a = 100001 + rnd.bounded(shape.members);
                const int b = 100001 + rnd.bounded(shape.members);
                const QString time = QStringLiteral("'%1:%2:00'")
                                         .arg(7 + rnd.bounded(14), 2, 10, QChar(u'0'))
                                         .arg(rnd.bounded(60), 2, 10, QChar(u'0'));
                QString row;
                // Tennis gets two players and its time in BC_HORARIO; the other sports get a third
                // player and the time in BC_HORARIOASS1 instead.
                if (sportOf[c] == 1) {
                    row = QStringLiteral("(%1,'%2',%3,%4,%5,NULL,NULL,%6,NULL)")
                              .arg(c)
                              .arg(dayText)
                              .arg(slotCode(c, w, h))
                              .arg(a)
                              .arg(b)
                              .arg(time);
                } else {
                    const int p3 = 100001 + rnd.bounded(shape.members);
                    row = QStringLiteral("(%1,'%2',%3,%4,%5,%6,NULL,NULL,%7)")
                              .arg(c)
                              .arg(dayText)
                              .arg(slotCode(c, w, h))
                              .arg(a)
                              .arg(b)
                              .arg(p3)
                              .arg(time);
                }
                if (!bookings.add(row)) {
                    return fail();
                }
                ++written;
            }
        }
    }
    // The last part-filled batch must be in the table before the statements below select from
    // tb_reservas. Their closing ANALYZE TABLE refreshes the optimizer's statistics for the loaded
    // sizes.
    if (!bookings.flush()) {
        return fail();
    }
    // A ladder, some challenges, closures and complaints, so every join finds rows.
    if (!db.run(QStringLiteral(
            "INSERT INTO tb_piramide (BN_POSICAO, BN_LINHA) VALUES (1,1),(2,2),(3,2),(4,3),"
            "(5,3),(6,3),(7,4),(8,4),(9,4),(10,4),(11,5),(12,5),(13,5),(14,5),(15,5);"
            "INSERT INTO tb_desafios (BD_DATA, BN_CODQUA, BN_CODHOR, BN_CODASS1, BN_CODASS2, "
            "BC_ENCERRADO) SELECT R.BD_DATA, R.BN_CODQUA, R.BN_CODHOR, R.BN_CODASS1, "
            "R.BN_CODASS2, 'S' FROM tb_reservas R WHERE R.BN_CODRES % 200 = 0;"
            "INSERT INTO tb_fechada (BN_CODHOR, BD_DATA) SELECT BN_CODHOR, BD_DATA "
            "FROM tb_reservas WHERE BN_CODRES % 500 = 1;"
            "INSERT INTO tb_denuncias (BN_CODASS, BN_CODASSDEN, BC_MOTIVO, BD_NODIA, BD_DATDEN, "
            "BC_LIBERA) SELECT BN_CODASS1, BN_CODASS2, '2', BD_DATA, BD_DATA, 'N' "
            "FROM tb_reservas WHERE BN_CODRES % 1000 = 7;"
            "ANALYZE TABLE tb_reservas, tb_horarios, tb_associados, tb_desafios, tb_fechada"))) {
        return fail();
    }
    return true;
}

bool LargeClub::ensure(TestDatabase& db, Regenerate regenerate,
                       const std::function<bool()>& afterGenerate) {
    const QVariant existing = db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_reservas"));
    // A club kept from before the booking counts were kept ahead, or from before the numbers
    // of what decides a booking, lacks their tables (and the triggers that fill them): it is
    // made again.
    const bool countsKept =
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_marcacoes_periodo")).isValid() &&
        db.scalar(QStringLiteral("SELECT COUNT(*) FROM tb_versoes")).isValid();
    if (regenerate == Regenerate::IfMissing && existing.isValid() &&
        existing.toInt() >= LargeClubShape{}.bookings && countsKept) {
        if (!db.setUpLogin()) {
            std::fprintf(stderr, "%s\n", qPrintable(db.lastError()));
            return false;
        }
        return true;
    }
    std::printf("generating the large club in %s ...\n", qPrintable(db.clubDatabase()));
    QElapsedTimer gen;
    gen.start();
    QString error;
    // generate() runs only if setUp() succeeded. When setUp() fails, `error` is still empty and
    // the reason comes from lastError() alone.
    if (!db.setUp() || !generate(db, LargeClubShape{}, error)) {
        std::fprintf(stderr, "generation failed: %s %s\n", qPrintable(db.lastError()),
                     qPrintable(error));
        return false;
    }
    // An empty function tests false, so the default argument skips this step. The clock started
    // before setUp(), so the time printed below covers the set-up, the rows and this call.
    if (afterGenerate && !afterGenerate()) {
        return false;
    }
    std::printf("generated in %.1f s\n", static_cast<double>(gen.elapsed()) / 1000.0);
    return true;
}
