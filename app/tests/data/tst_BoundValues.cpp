// Values the data module writes into its statements as literals: whatever a member types or a
// file holds (quotes, backslashes, NUL, LIKE wildcards, the parameter syntax itself, characters
// beyond the Basic Multilingual Plane, 64 KB of it, or nothing at all) reaches the server as
// exactly that value, for every kind of value the catalogue binds, and never as statement text.
#include "TestDatabase.h"
#include "data/Connection.h"
#include "data/Query.h"
#include "data/QueryCatalogue.h"

#include <QRandomGenerator>
#include <QtTest>
#include <limits>
#include <memory>

namespace {

// The characters that end, escape or change an SQL text, a LIKE pattern, a named parameter or a
// statement, and characters of one to four UTF-8 bytes.
const QString hostileAlphabet = QStringLiteral("'\"\\`%_;:?#-/*\n\r\t ") + QChar(u'\0') +
                                QChar(0x1a) + QStringLiteral("aZ9éçÃ€") +
                                QString::fromUcs4(U"🎾𝄞𠜎");

QString randomText(QRandomGenerator& random, int maxLength) {
    const int length = random.bounded(maxLength + 1);
    QString text;
    // Characters of the alphabet, a surrogate pair counted as one.
    const QList<uint> codes = hostileAlphabet.toUcs4();
    for (int i = 0; i < length; ++i) {
        const char32_t code = codes[random.bounded(static_cast<int>(codes.size()))];
        text += QString::fromUcs4(&code, 1);
    }
    return text;
}

QStringList hostileTexts() {
    QStringList texts = {
        QString(""),
        QStringLiteral("'"),
        QStringLiteral("\\"),
        QStringLiteral("\\'"),
        QStringLiteral("''"),
        QStringLiteral("' OR '1'='1"),
        QStringLiteral("x'; DELETE FROM tb_reservas; -- "),
        QStringLiteral("%"),
        QStringLiteral("_"),
        QStringLiteral("\\%\\_"),
        QStringLiteral(":NOME :NOMEAUX ? ?"),
        QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b"),
        QString(QChar(u'\0')),
        QStringLiteral("\r\n\x1a"),
        QString::fromUcs4(U"🎾 Zoë 𝄞 Ação 𠜎"),
        QStringLiteral("/* */ # -- "),
        QStringLiteral("\\\\'\\\""),
    };
    // 64 KB of every character above, and a random few hundred more.
    QString big;
    while (big.size() < 65536) {
        big += hostileAlphabet;
    }
    texts.append(big.left(65536));
    QRandomGenerator random(20240313);
    for (int i = 0; i < 300; ++i) {
        texts.append(randomText(random, 40));
    }
    return texts;
}

QList<QByteArray> hostileBytes() {
    QByteArray every(256, Qt::Uninitialized);
    for (int i = 0; i < 256; ++i) {
        every[i] = static_cast<char>(i);
    }
    QByteArray big(65536, Qt::Uninitialized);
    QRandomGenerator random(7);
    for (char& c : big) {
        c = static_cast<char>(random.bounded(256));
    }
    // Bytes that are no UTF-8 at all, and the texts above as their UTF-8 bytes.
    QList<QByteArray> all = {QByteArray(""), every, big, QByteArray("\xff\xfe\x00'\\", 5)};
    for (const QString& text : hostileTexts().mid(0, 40)) {
        all.append(text.toUtf8());
    }
    return all;
}

} // namespace

class tst_BoundValues : public QObject {
    Q_OBJECT

    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<Connection> connection_;

    // Runs `statement` with ":V" (and the sentinel ":W" after it) bound, stands on its row.
    bool echo(Query& q, const QVariant& value) {
        q.close();
        q.setValue(QStringLiteral("V"), value);
        q.setText(QStringLiteral("W"), QStringLiteral("w"));
        if (!q.open() || !q.hasRows()) {
            qWarning("%s", qPrintable(q.lastError().text));
            return false;
        }
        // The value after it kept its place: nothing of :V ran on into the statement.
        return q.text(QStringLiteral("W")) == QStringLiteral("w");
    }

private slots:
    void initTestCase() {
        db_ = std::make_unique<TestDatabase>(AdminLogin::fromEnvironment(),
                                             QStringLiteral("vt_boundvalues"),
                                             QStringLiteral("vt_boundvalues"));
        QVERIFY2(db_->setUp(), qPrintable(db_->lastError()));
        connection_ = std::make_unique<Connection>(db_->appSettings());
        QVERIFY2(connection_->connect(), qPrintable(connection_->lastError().text));
    }
    void cleanupTestCase() {
        connection_.reset();
        db_->tearDown();
    }

    void textsComeBackExactly() {
        Query q(*connection_, QStringLiteral("echo"),
                QStringLiteral("SELECT :V AS V, OCTET_LENGTH(:V) AS L, :W AS W"));
        int checked = 0;
        for (const QString& text : hostileTexts()) {
            QVERIFY(echo(q, text));
            const QString back = q.text(QStringLiteral("V"));
            if (back != text) {
                QFAIL(qPrintable(QStringLiteral("sent %1, got %2")
                                     .arg(QString::fromLatin1(text.toUtf8().left(60).toHex()),
                                          QString::fromLatin1(back.toUtf8().left(60).toHex()))));
            }
            QCOMPARE(q.int64(QStringLiteral("L")), text.toUtf8().size());
            ++checked;
        }
        QVERIFY(checked > 300);
    }

    void bytesComeBackExactly() {
        Query q(*connection_, QStringLiteral("echo"),
                QStringLiteral("SELECT :V AS V, HEX(:V) AS H, :W AS W"));
        for (const QByteArray& bytes : hostileBytes()) {
            QVERIFY(echo(q, bytes));
            QCOMPARE(q.blob(QStringLiteral("V")), bytes);
            QCOMPARE(q.text(QStringLiteral("H")), QString::fromLatin1(bytes.toHex().toUpper()));
        }
    }

    void numbersAndDatesComeBackExactly_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QString>("expected"); // as the server writes it
        using L = std::numeric_limits<qint64>;
        QTest::newRow("zero") << QVariant(qint64(0)) << "0";
        QTest::newRow("negative") << QVariant(qint64(-1)) << "-1";
        QTest::newRow("largest") << QVariant(L::max()) << "9223372036854775807";
        QTest::newRow("smallest") << QVariant(L::min()) << "-9223372036854775808";
        QTest::newRow("int") << QVariant(1001) << "1001";
        QTest::newRow("unsigned") << QVariant(std::numeric_limits<quint64>::max())
                                  << "18446744073709551615";
        QTest::newRow("bool") << QVariant(true) << "1";
        QTest::newRow("double") << QVariant(0.1) << "0.1";
        QTest::newRow("date") << QVariant(QDate(2024, 2, 29)) << "2024-02-29";
        QTest::newRow("first date") << QVariant(QDate(1000, 1, 1)) << "1000-01-01";
        QTest::newRow("last date") << QVariant(QDate(9999, 12, 31)) << "9999-12-31";
        QTest::newRow("time") << QVariant(QTime(21, 0, 0)) << "21:00:00";
        QTest::newRow("date and time")
            << QVariant(QDateTime(QDate(2024, 3, 10), QTime(20, 59, 59))) << "2024-03-10 20:59:59";
    }
    void numbersAndDatesComeBackExactly() {
        QFETCH(QVariant, value);
        QFETCH(QString, expected);
        // The server's own text of the value it received.
        Query q(*connection_, QStringLiteral("echo"),
                QStringLiteral("SELECT CAST(:V AS CHAR) AS V, :W AS W"));
        QVERIFY(echo(q, value));
        QString back = q.text(QStringLiteral("V"));
        if (value.typeId() == QMetaType::Double) {
            QCOMPARE(back.toDouble(), value.toDouble());
            return;
        }
        if (value.typeId() == QMetaType::QTime || value.typeId() == QMetaType::QDateTime) {
            back.remove(QStringLiteral(".000"));
        }
        QCOMPARE(back, expected);
    }

    void dateParametersAreDates() {
        // A date compares and computes as a date where the schedule uses one (DAYOFWEEK).
        Query q(*connection_, QStringLiteral("echo"),
                QStringLiteral("SELECT CAST(:V AS DATE) AS V, DAYOFWEEK(:V) AS D, :W AS W"));
        QVERIFY(echo(q, QDate(2024, 3, 13)));
        QCOMPARE(q.date(QStringLiteral("V")), QDate(2024, 3, 13));
        QCOMPARE(q.integer(QStringLiteral("D")), 4); // Wednesday
    }

    void nullsOfEveryKindAreNull_data() {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null text") << QVariant(QString());
        QTest::newRow("typed null") << QVariant(QMetaType::fromType<QString>());
        QTest::newRow("null number") << QVariant(QMetaType::fromType<qint64>());
        QTest::newRow("null bytes") << QVariant(QByteArray());
        QTest::newRow("null date") << QVariant(QDate());
        QTest::newRow("no value") << QVariant();
    }
    void nullsOfEveryKindAreNull() {
        QFETCH(QVariant, value);
        Query q(*connection_, QStringLiteral("echo"),
                QStringLiteral("SELECT :V AS V, :V IS NULL AS N, :W AS W"));
        QVERIFY(echo(q, value));
        QVERIFY(q.isNull(QStringLiteral("V")));
        QCOMPARE(q.int64(QStringLiteral("N")), 1);
        // An empty text stays an empty text.
        q.close();
        q.setText(QStringLiteral("V"), QString());
        q.setText(QStringLiteral("W"), QStringLiteral("w"));
        QVERIFY(q.open());
        QCOMPARE(q.int64(QStringLiteral("N")), 0);
    }

    void valuesOfOtherKindsAreRefusedUnsent() {
        Query q(*connection_, QStringLiteral("echo"), QStringLiteral("SELECT :V AS V"));
        for (const QVariant& value :
             {QVariant(QStringList{QStringLiteral("a")}),
              QVariant(std::numeric_limits<double>::infinity()), QVariant(QPointF(1, 2))}) {
            q.close();
            q.setValue(QStringLiteral("V"), value);
            QVERIFY(!q.open());
            QVERIFY(!q.lastError().text.isEmpty());
        }
        // The session is unharmed.
        q.setValue(QStringLiteral("V"), 7);
        QVERIFY(q.open());
        QCOMPARE(q.integer(QStringLiteral("V")), 7);
    }

    void hostileInputInTheCatalogueMatchesOnlyItself() {
        // The member search and the login with what an attacker would type: no row, no error.
        Query search(*connection_, QStringLiteral("QueryUsuarios"),
                     QueryCatalogue::usuariosPorNome());
        Query login(*connection_, QStringLiteral("QueryLogin"), QueryCatalogue::login());
        QVERIFY(db_->run(QStringLiteral("INSERT INTO tb_associados (BN_CODASS, BC_NOME, "
                                        "BC_CATEGORIA, BC_SENHA) VALUES (1, 'Ana', '1', 's')")));
        for (const QString& text : hostileTexts().mid(0, 17)) {
            search.close();
            search.setText(QStringLiteral("NOME"),
                           QStringLiteral("x") + text + QStringLiteral("x"));
            search.setText(QStringLiteral("NOMEAUX"), text);
            QVERIFY2(search.open(), qPrintable(search.lastError().text));
            QCOMPARE(search.rowCount(), 0);
            login.close();
            login.setText(QStringLiteral("CODIGO"), QStringLiteral("1"));
            login.setText(QStringLiteral("SENHA"), text);
            QVERIFY2(login.open(), qPrintable(login.lastError().text));
            QCOMPARE(login.rowCount(), 0);
        }
        login.close();
        login.setText(QStringLiteral("CODIGO"), QStringLiteral("1"));
        login.setText(QStringLiteral("SENHA"), QStringLiteral("s"));
        QVERIFY(login.open());
        QCOMPARE(login.rowCount(), 1);
    }
};

QTEST_GUILESS_MAIN(tst_BoundValues)
#include "tst_BoundValues.moc"
