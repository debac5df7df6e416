// The members' screens against a real club database: the card's barcode read back by a real
// barcode reader from a screenshot, the profile's photo from a file and its quarter turns, and
// names holding markup shown as written.
#include "AdminLogin.h"
#include "TestDatabase.h"
#include "data/QueryCatalogue.h"
#include "data/TDM.h"
#include "screens/common/BarCode39.h"
#include "screens/common/PhoneWindow.h"
#include "screens/members/CameraModule.h"
#include "screens/members/TFrmCadastro.h"
#include "screens/members/TFrmCarteirinha.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <session/SessionState.h>

// Checks the members' screens against a database built for the run, holding one inserted member.
// The set-up fills that database, opens the data module on it and publishes the module through the
// global DM; before each test the session is pointed at the same club and member. The tests push a
// screen on the phone window, work its widgets by object name and compare what is shown or stored.
// The database and the module are shared, so a change made by one test is still there for the
// next.
class tst_MembersScreens : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void cardBarcodeReadsBackAsTheNineDigitNumber_data();
    void cardBarcodeReadsBackAsTheNineDigitNumber();
    void profilePhotoFromAFileTurnsBackAfterFourQuarterTurns();
    void namesHoldingMarkupAreShownAsWritten();
    void aTextTooLongForItsColumnIsRefusedNotCut();
    void theCameraModuleLoadsFromBesideTheProgram();

private:
    QString zbar(const QImage& shot);

    // Declared before dm_, which is built from its settings, so it is also destroyed after it.
    std::unique_ptr<TestDatabase> db_;
    std::unique_ptr<TDM> dm_;
    // Holds the pictures the tests write and removes them when the test object goes.
    QTemporaryDir dir_;
};

void tst_MembersScreens::initTestCase() {
    // A failure here skips the tests but still runs cleanupTestCase, which is why that one checks
    // db_ before using it.
    if (!AdminLogin::environmentComplete()) {
        QFAIL("VORELIA_DB_HOST/PORT and VORELIA_ADMIN_USER/PASSWORD are not set: start the "
              "private server (db/private-server.sh) first");
    }
    db_ = std::make_unique<TestDatabase>(
        AdminLogin::fromEnvironment(), QStringLiteral("vt_membros"), QStringLiteral("vt_membros"));
    // The club's name carries markup on purpose, as does the member's below; a later test expects
    // both to appear as written.
    QVERIFY2(db_->setUp(TestDatabase::Central::Shared, QStringLiteral("<b>Clube</b> Teste")),
             qPrintable(db_->lastError()));
    // The nickname column is left out, and the test of the overlong text counts on it being NULL.
    QVERIFY2(db_->run(QStringLiteral(
                 "INSERT INTO tb_associados (BN_CODASS, BC_NOME, BC_CATEGORIA, BD_NASCIM, "
                 "BN_BARRAS, BC_SEXO) VALUES (1001, 'Ana <i>Souza</i>', '1', '1990-12-31', "
                 "12345, 'F')")),
             qPrintable(db_->lastError()));
    dm_ = std::make_unique<TDM>(db_->appSettings());
    // A plain pointer for the screens to use; dm_ keeps the ownership.
    DM = dm_.get();
    QVERIFY(dir_.isValid());
}

void tst_MembersScreens::cleanupTestCase() {
    // Cleared before the module is destroyed, so the global never points at a dead object, and the
    // module goes before its database is torn down.
    DM = nullptr;
    dm_.reset();
    if (db_) {
        db_->tearDown();
    }
}

void tst_MembersScreens::init() {
    // Clears what the previous test left in the session before the two values are set.
    session().reset();
    session().BancoClube = db_->clubDatabase();
    session().CodUsuario = QStringLiteral("1001");
    PhoneWindow::instance()->show();
}

void tst_MembersScreens::cleanup() {
    PhoneWindow::destroyInstance();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

QString tst_MembersScreens::zbar(const QImage& shot) {
    const QString path = dir_.filePath(QStringLiteral("card.png"));
    // Failures come back as text in brackets, so the caller's comparison fails and prints the
    // cause beside the expected number.
    if (!shot.save(path)) {
        return QStringLiteral("(cannot save %1)").arg(path);
    }
    QProcess reader;
    // The options leave only the decoded data on the output, without the symbol type or
    // statistics.
    reader.start(QStringLiteral("zbarimg"), {QStringLiteral("--raw"), QStringLiteral("-q"), path});
    // Also false when the program could not be started, so a missing zbarimg ends up here too.
    if (!reader.waitForFinished(30000)) {
        return QStringLiteral("(zbarimg did not run: %1)").arg(reader.errorString());
    }
    return QString::fromUtf8(reader.readAllStandardOutput()).trimmed();
}

void tst_MembersScreens::cardBarcodeReadsBackAsTheNineDigitNumber_data() {
    QTest::addColumn<QString>("number"); // BN_BARRAS as SQL
    QTest::addColumn<QString>("read");
    // Shorter numbers are padded on the left with zeros to nine digits.
    QTest::newRow("12345") << QStringLiteral("12345") << QStringLiteral("000012345");
    QTest::newRow("nine digits") << QStringLiteral("987654321") << QStringLiteral("987654321");
    // Inserted into the UPDATE unquoted, so it is the SQL keyword; the card then shows nine zeros
    // instead of an empty code.
    QTest::newRow("no number") << QStringLiteral("NULL") << QStringLiteral("000000000");
}

void tst_MembersScreens::cardBarcodeReadsBackAsTheNineDigitNumber() {
    QFETCH(QString, number);
    QFETCH(QString, read);
    // Must come before the card is made, so that the screen finds the new number.
    QVERIFY2(db_->run(QStringLiteral("UPDATE tb_associados SET BN_BARRAS=%1 WHERE BN_CODASS=1001")
                          .arg(number)),
             qPrintable(db_->lastError()));
    auto* card = new TFrmCarteirinha(nullptr);
    PhoneWindow::instance()->push(card);
    auto* code = card->findChild<BarCode39*>(QStringLiteral("ISBarCode"));
    QVERIFY(code != nullptr);
    QTRY_VERIFY(code->isVisible());
    // Checked apart from the scan below, so a wrong number can be told from a badly drawn barcode.
    QCOMPARE(code->text(), read);
    // Laid out as shown (layouts settle on the next turns of the event loop).
    QTest::qWait(50);
    // The whole screen as the member shows it to the club's reader.
    QCOMPARE(zbar(PhoneWindow::instance()->grab().toImage()), read);
}

void tst_MembersScreens::profilePhotoFromAFileTurnsBackAfterFourQuarterTurns() {
    // A picture that is not square and not symmetric, so every turn shows.
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::white);
    for (int x = 0; x < 20; ++x) {
        for (int y = 0; y < 10; ++y) {
            picture.setPixelColor(x, y, Qt::red);
        }
    }
    const QString path = dir_.filePath(QStringLiteral("foto.png"));
    QVERIFY(picture.save(path));

    auto* screen = new TFrmCadastro(nullptr);
    PhoneWindow::instance()->push(screen);
    QTRY_VERIFY(screen->isVisible());
    auto* library = screen->findChild<QWidget*>(QStringLiteral("ISIconProcura"));
    QVERIFY(library != nullptr);
    QTest::mouseClick(library, Qt::LeftButton);
    // The file dialog covers the screen; the member types the file's name and opens it.
    QTRY_VERIFY(screen->findChild<QFileDialog*>() != nullptr);
    auto* dialog = screen->findChild<QFileDialog*>();
    if (dialog == nullptr) {
        QFAIL("no file dialog");
    }
    QVERIFY(dialog->isVisible());
    // This is the object name inside Qt's own file dialog; a native dialog has no such child to
    // find.
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    QVERIFY(name != nullptr);
    name->setText(path);
    QTest::keyClick(name, Qt::Key_Return);
    QTRY_COMPARE(screen->photo().size(), QSize(60, 40));
    // Image equality also looks at the pixel format, so the photo is brought to that of the
    // original first.
    const QImage loaded = screen->photo().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(loaded, picture);

    auto* rotate = screen->findChild<QWidget*>(QStringLiteral("ISIconRedimenciona"));
    QTest::mouseClick(rotate, Qt::LeftButton);
    QCOMPARE(screen->photo().size(), QSize(40, 60));
    // Clockwise: the red top-left corner goes to the top right.
    QCOMPARE(screen->photo().pixelColor(39, 0), QColor(Qt::red));
    // With the turn above these make four, a full circle.
    for (int turn = 0; turn < 3; ++turn) {
        QTest::mouseClick(rotate, Qt::LeftButton);
    }
    // The match is pixel for pixel, so a quarter turn may not resample or crop anything.
    QCOMPARE(screen->photo().convertToFormat(QImage::Format_RGB32), picture);
}

void tst_MembersScreens::namesHoldingMarkupAreShownAsWritten() {
    auto* card = new TFrmCarteirinha(nullptr);
    PhoneWindow::instance()->push(card);
    auto* name = card->findChild<QLabel*>(QStringLiteral("LblNomeSocio"));
    auto* club = card->findChild<QLabel*>(QStringLiteral("LblClube"));
    QVERIFY(name != nullptr && club != nullptr);
    QTRY_COMPARE(name->text(), QStringLiteral("Ana <i>Souza</i>"));
    QCOMPARE(club->text(), QStringLiteral("<b>Clube</b> Teste"));
    // text() returns the raw string even when a label would render it as rich text, so only the
    // format proves that the tags are shown as characters.
    QCOMPARE(name->textFormat(), Qt::PlainText);
    QCOMPARE(club->textFormat(), Qt::PlainText);
}

void tst_MembersScreens::aTextTooLongForItsColumnIsRefusedNotCut() {
    Query& mode = dm_->QueryHoraAtual;
    // Borrows an existing query of the module, so the mode read is that of the module's own
    // connection and not of the test's.
    mode.setStatement(QStringLiteral("SELECT @@SESSION.sql_mode AS MODO"));
    QVERIFY(mode.open());
    // In this mode the server rejects a value too long for its column; without strict mode it
    // would cut the value and only warn.
    QVERIFY2(mode.text(QStringLiteral("MODO")).contains(QStringLiteral("STRICT_ALL_TABLES")),
             qPrintable(mode.text(QStringLiteral("MODO"))));
    // Puts the usual statement back, because the module is shared with the other tests.
    mode.setStatement(QueryCatalogue::horaAtual());

    Query& q = dm_->QueryAlteraUsuario;
    q.close();
    q.setStatement(QueryCatalogue::alteraUsuarioSemSenha());
    q.setText(QStringLiteral("CODUSU"), QStringLiteral("1001"));
    // One character over the limit, while the other parameters are given ordinary or empty values,
    // so the length is what the statement should fail on.
    q.setText(QStringLiteral("APELIDO"), QString(31, QLatin1Char('a'))); // BC_APELIDO holds 30
    q.setText(QStringLiteral("TELEFONE"), QString());
    q.setText(QStringLiteral("EMAIL"), QString());
    q.setText(QStringLiteral("NASCIMENTO"), QStringLiteral("1990/12/31"));
    q.setBlob(QStringLiteral("FOTO"), QByteArray());
    q.setText(QStringLiteral("SEXO"), QStringLiteral("F"));
    QVERIFY(!q.execute());
    // Read through the test's own database object: not even the first 30 characters may have been
    // stored.
    QCOMPARE(db_->scalar(QStringLiteral("SELECT COUNT(*) FROM tb_associados WHERE BC_APELIDO "
                                        "IS NOT NULL"))
                 .toInt(),
             0);
}

void tst_MembersScreens::theCameraModuleLoadsFromBesideTheProgram() {
    // The module is no dependency of the program: a build that did not put it beside the
    // program, or entry points under other names, would leave every device without a camera.
    QString why;
    QVERIFY2(CameraModule::load(&why), qPrintable(why));
    QWidget parent;
    CameraControl* camera = CameraModule::make(&parent);
    QVERIFY(camera != nullptr);
    QVERIFY(camera->view() != nullptr);
    QCOMPARE(camera->view()->parentWidget(), &parent);
    // Deleting the control leaves its view (the screen's) and nothing else.
    delete camera;
    // The one child left is the view; a second would be something the control failed to take with
    // it.
    QCOMPARE(parent.findChildren<QObject*>(Qt::FindDirectChildrenOnly).size(), 1);
}

QTEST_MAIN(tst_MembersScreens)
#include "tst_MembersScreens.moc"
