#pragma once

#include "core/querykindset.h"
#include "core/textencoding.h"
#include "engine/proxyrotation.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <tuple>
#include <utility>

// The batch command's arguments. A setting left unset here comes from the settings file.
struct BatchOptions
{
    Q_DECLARE_TR_FUNCTIONS(BatchOptions)

public:
    QStringList sites; // sites given on the command line or standard input
    QString siteFile; // or a site file
    QString output; // result file (as the export writes it); empty: stdout in UTF-8
    TextEncoding outputEncoding = TextEncoding::Gbk; // of the result file: Gbk or Utf8
    // Of the site file and standard input (Auto, Gbk or Utf8); unset: the site file as the
    // settings say, standard input UTF-8. Sites given as arguments are always UTF-8.
    std::optional<TextEncoding> encoding;
    QString config; // settings file; empty: the usual one
    std::optional<QueryKindSet> kinds;
    std::optional<int> threads;
    std::optional<int> interval;
    std::optional<int> deadline; // seconds a whole fetch may take
    std::optional<int> retries; // tries again of a failed fetch
    std::optional<int> serviceGap; // ms between two requests to one service host
    bool quote = false;
    bool www = false;
    std::optional<QString> ignore;
    std::optional<std::pair<int, int>> length;
    std::optional<std::tuple<int, qint64, qint64>> filter; // item, min, max
    QByteArray hostsAt; // every service host at this address, e.g. 127.0.0.1:8080 or
                        // https://127.0.0.1:8443
    QString services; // service definitions over the built-in ones; empty: services.json beside
                      // the settings file, when there is one
    std::optional<ProxyRotation::Mode> proxyMode; // --proxy or --proxy-list
    QString proxyUrl; // --proxy URL (mode One)
    QString proxyListFile; // --proxy-list FILE (mode List)
    std::optional<QString> caFile; // --ca-file FILE: the CA file of https fetches
    bool dumpServices = false; // print the definitions in force and stop
    bool checkServices = false; // ask every ticked kind once, print what came back, stop
    QString secretsFile; // the secrets file; empty: "secrets" beside the settings file
    bool readStdin = false;
    QString session; // session database: every answer is written as it arrives; empty: none
    bool resume = false; // continue the session's latest run instead of reading sites
    int leaseSeconds = 30; // a shared session: how long a claim lasts without renewal
    int serverWaitSeconds = 300; // a session on a server: how long a lost server is waited for

    // The report for clients: written from the session in place of a run.
    QString report; // --report FILE (.html or .pdf)
    QString reportList; // --list NAME_OR_ID; empty: the list imported last
    QString reportGroup; // --group NAME: every list of the group
    QDate reportSince; // --since YYYY-MM-DD: the second change is counted from this day

    // Schedules and change alerts of a session's lists.
    QString listName; // --list: the imported list's name; else which list the options below set
    QString group; // --group: the imported list's group; else a schedule for every list of it
    QString schedule; // --schedule WHEN
    bool unschedule = false;
    bool runDue = false; // run what is due, then exit
    QStringList alertRules; // --alert RULE, each time: the list's rules from now on
    QString webhook; // --webhook TEMPLATE=URL
    bool noWebhook = false; // --no-webhook: the list's webhook goes
    // Set for a run of one list of the session (--run-due runs each due list so), not an option.
    qint64 runListId = 0;

    // Options that change the session's schedules or alerts and run nothing.
    bool setsUpSession() const;

    // Parses the arguments (without the program name). On failure returns nothing and sets
    // error; "--help" returns nothing with an empty error and sets help.
    static std::optional<BatchOptions> parse(
        const QStringList &arguments, QString *error, bool *help);
    static QString usage();
};
