// How a schema file is cut into statements: at semicolons outside quotes and comments, and at
// the delimiter a DELIMITER line sets while a stored program's body holds semicolons.
#include "SqlScript.h"

#include <QTest>

class tst_SqlScript : public QObject {
    Q_OBJECT
private slots:
    void split_data();
    void split();
};

// Each row pairs a script with the exact list expected, so stray blanks, a lost comment or an
// empty extra piece all fail.
void tst_SqlScript::split_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("statements");
    QTest::newRow("semicolons") << QStringLiteral("SELECT 1;\nSELECT 2;\n")
                                << QStringList{QStringLiteral("SELECT 1"),
                                               QStringLiteral("SELECT 2")};
    // A comment is kept, not stripped: the one after the first semicolon opens the second
    // statement's text.
    QTest::newRow("quoted and commented semicolons")
        << QStringLiteral("SELECT ';', \"a;b\"; -- c;d\n/* e; */ SELECT 3")
        << QStringList{QStringLiteral("SELECT ';', \"a;b\""),
                       QStringLiteral("-- c;d\n/* e; */ SELECT 3")};
    // The DELIMITER lines themselves yield no statement, the keyword works in lower case too, and
    // a quoted // does not end the body.
    QTest::newRow("a stored program's body")
        << QStringLiteral("SELECT 1;\nDELIMITER //\nCREATE PROCEDURE p() BEGIN SELECT 2; "
                          "SELECT ';//'; END //\ndelimiter ;\nSELECT 4;")
        << QStringList{QStringLiteral("SELECT 1"),
                       QStringLiteral("CREATE PROCEDURE p() BEGIN SELECT 2; SELECT ';//'; END"),
                       QStringLiteral("SELECT 4")};
    // The semicolon inside the comment cuts nothing; the one on the next line ends a piece without
    // SQL, which must vanish.
    QTest::newRow("comment-only pieces dropped")
        << QStringLiteral("-- only a comment;\n;\nSELECT 5")
        << QStringList{QStringLiteral("SELECT 5")};
}

void tst_SqlScript::split() {
    QFETCH(QString, text);
    QFETCH(QStringList, statements);
    QCOMPARE(SqlScript::split(text), statements);
}

// Runs the tests without an application object, as splitting text needs no event loop.
QTEST_APPLESS_MAIN(tst_SqlScript)
#include "tst_SqlScript.moc"
