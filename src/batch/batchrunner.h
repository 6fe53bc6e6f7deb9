#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QTemporaryFile>

#include <cstdio>
#include <memory>
#include <optional>

class SettingsStore;
class ListController;
class MessageEvent;
class ResultModel;
class RunControl;
class RunSettings;

// The headless batch command: imports sites with the table's rules, runs them through the same
// run control as the window (500 ms dispatch, limits, stall growth) and writes the result
// lines. It plays the main frame's part for the messages of a run.
class BatchRunner final : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QStringList sites; // sites given on the command line or standard input
        QString siteFile; // or a site file
        QString output; // result file (GBK, as the export writes it); empty: stdout in UTF-8
        QString config; // settings file; empty: the usual one
        std::optional<QList<int>> kinds;
        std::optional<int> threads;
        std::optional<int> interval;
        bool quote = false;
        bool www = false;
        std::optional<QString> ignore;
        std::optional<std::pair<int, int>> length;
        std::optional<std::tuple<int, int, int>> filter; // item, min, max
        QByteArray hostsAt; // every service host at this address, e.g. 127.0.0.1:8080
        bool readStdin = false;
    };

    // Parses the arguments (without the program name). On failure returns nothing and sets
    // error; "--help" returns nothing with an empty error and sets help.
    static std::optional<Options> parse(const QStringList &arguments, QString *error, bool *help);
    static QString usage();

    BatchRunner(QObject *parent = nullptr);
    ~BatchRunner() override;

    // Starts the run; finished(code) is emitted at the end. False (with a message on standard
    // error) when the input cannot be read or the settings are refused.
    bool start(const Options &options);

Q_SIGNALS:
    void finished(int exitCode);

protected:
    bool event(QEvent *e) override;

private:
    bool importSites(const Options &options);
    void applyOptions(const Options &options);
    void maybeFinish();
    void finish();
    void showProgress(bool final);

    std::unique_ptr<RunSettings> m_settings;
    std::unique_ptr<SettingsStore> m_store;
    std::unique_ptr<ResultModel> m_model;
    std::unique_ptr<ListController> m_controller;
    std::unique_ptr<RunControl> m_runControl;
    std::unique_ptr<QTemporaryFile> m_sitesFile;
    QString m_output;
    bool m_runDone = false;
    bool m_finished = false;
    bool m_tty = false;
    int m_total = 0;
    QElapsedTimer m_clock;
    qint64 m_lastProgressMs = -1;
};
