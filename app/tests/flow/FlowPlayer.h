#pragma once

#include "FlowScript.h"

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

class FlowDatabase;
class QWidget;
class Screen;
class LoopbackRelay;

// Mails handed to the mail program (the runner is the mailto: handler).
class MailCatcher : public QObject {
    Q_OBJECT
public:
    struct Mail {
        QStringList to;
        QString subject;
        QString body;
    };
    QVector<Mail> mails;
    int checked = 0; // mails seen by the last mail check

public slots:
    void handleUrl(const QUrl& url);
};

// What the runner shares between flow files.
struct FlowEnvironment {
    FlowDatabase* database = nullptr;
    LoopbackRelay* relay = nullptr;
    MailCatcher* mail = nullptr;
    QString shotsDir; // --shots, may be empty
    // Where the screenshots of failures go: --shots, or else a folder of this run's own, made at
    // its first failure under outerTempDir (the run's other folders go when it ends).
    QString failShotsDir;
    QString outerTempDir;
    int fileIndex = 0;
};

// Plays one flow file against the real app, from a clean state.
class FlowPlayer {
public:
    FlowPlayer(FlowEnvironment& env, FlowScript script);
    ~FlowPlayer();

    // "" when the file passed, else the failure text (step, line, expected, found, screenshot).
    QString play();

private:
    struct Failure {
        QString expected;
        QString found;
    };
    using Outcome = std::optional<Failure>;

    [[nodiscard]] QString prepare();
    Outcome runStep(const FlowStep& step);

    // set-up
    Outcome stepFixture(const FlowStep& s);
    Outcome stepSql(const FlowStep& s);
    Outcome stepIni(const FlowStep& s);
    Outcome stepCredential(const FlowStep& s);
    Outcome stepClock(const FlowStep& s);
    Outcome stepDb(const FlowStep& s);
    // acting
    Outcome stepStart();
    Outcome stepTap(const FlowStep& s);
    Outcome stepTapRow(const FlowStep& s);
    Outcome stepType(const FlowStep& s);
    Outcome stepChoose(const FlowStep& s);
    Outcome stepSetDate(const FlowStep& s);
    Outcome stepCheck(const FlowStep& s);
    Outcome stepSearch(const FlowStep& s);
    Outcome stepAnswer(const FlowStep& s);
    Outcome stepCloseApp();
    Outcome stepWaitIdle();
    // checking
    Outcome stepExpectScreen(const FlowStep& s);
    Outcome stepExpectMessage(const FlowStep& s);
    Outcome stepExpectNoMessage();
    Outcome stepExpectText(const FlowStep& s);
    Outcome stepExpectRows(const FlowStep& s);
    Outcome stepExpectRowText(const FlowStep& s);
    Outcome stepExpectState(const FlowStep& s);
    Outcome stepExpectChecked(const FlowStep& s);
    Outcome stepExpectColor(const FlowStep& s);
    Outcome stepExpectMail(const FlowStep& s);
    Outcome stepExpectNoMail();
    Outcome stepExpectSql(const FlowStep& s);
    Outcome stepExpectIni(const FlowStep& s);
    Outcome stepExpectEnded();
    Outcome stepExpectCredential(const FlowStep& s, bool present);
    // The club database the credential steps mean: the session's while the app runs, else the
    // one Clube.ini names.
    QString clubInUse() const;
    Outcome stepShot(const FlowStep& s);

    // Waits (polling the event loop) up to `ms` for the condition.
    bool waitFor(const std::function<bool()>& condition, int ms = 5000);
    void settle();
    Screen* topScreen() const;
    // Finds a control of the top screen by name, path (`Lista/3/Text5`) or visible text/hint.
    QWidget* findControl(const QString& ref, bool byTextToo) const;
    // Waits for the control; on failure fills `failure`.
    QWidget* waitControl(const QString& ref, Outcome& failure, bool byTextToo = true);
    // Whether a tap on the control would reach it (no message box or wait indicator over it).
    QString coveredBy(QWidget* control) const;
    void tapWidget(QWidget* control);
    QString describeTop() const;
    QString shownText(QWidget* control) const;
    QString saveShot(const QString& name, const QString& dir);
    QString failureShot(const FlowStep& step);
    std::optional<QString> readCredential(const QString& code);

    FlowEnvironment& env_;
    FlowScript script_;
    std::unique_ptr<QTemporaryDir> workDir_;
    QString previousDir_;
    QStringList sessionInit_;
    bool started_ = false;
};
