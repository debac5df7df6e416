#pragma once

#include "TestDatabase.h"
#include "data/TDM.h"

#include <QtTest>
#include <memory>

// A test's own club database (named after the test, so tests run in parallel) loaded with
// app/tests/data/catalogue.sql, and a data module logged in as the app, with the server clock
// standing at Tuesday 2024-03-12 09:00:00.
struct DataTestClub {
    std::unique_ptr<TestDatabase> db;
    std::unique_ptr<TDM> dm;
    ConnectionSettings settings;

    static QString fixturePath() {
        return TestDatabase::sourcePath(QStringLiteral("app/tests/data/catalogue.sql"));
    }

    // Returns false (after a QFAIL-style message) when the set-up failed.
    bool setUp(const QString& name) {
        db = std::make_unique<TestDatabase>(AdminLogin::fromEnvironment(),
                                            QStringLiteral("vt_") + name,
                                            QStringLiteral("vt_") + name);
        if (!db->setUp() || !db->loadFixture(fixturePath())) {
            qWarning("set-up failed: %s", qPrintable(db->lastError()));
            return false;
        }
        settings = db->appSettings();
        settings.sessionInit = {
            QStringLiteral("SET timestamp = UNIX_TIMESTAMP('2024-03-12 09:00:00')")};
        newDataModule();
        return true;
    }

    // A data module as set up: catalogue statements, the fixed clock, the club database.
    void newDataModule() {
        dm.reset();
        dm = std::make_unique<TDM>(settings);
    }

    void tearDown() {
        dm.reset();
        if (db) {
            db->tearDown();
        }
    }
};
