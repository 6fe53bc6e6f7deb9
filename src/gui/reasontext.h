#pragma once

#include "core/fileproblem.h"
#include "core/queryanswer.h"
#include "core/secretfileproblem.h"
#include "engine/definitionproblem.h"
#include "run/alertdelivery.h"
#include "run/scheduleinstaller.h"
#include "store/sessionlocation.h"
#include "store/storefailure.h"

#include <QCoreApplication>
#include <QString>

// The window's words for the reasons the lower layers hand up: an answer's, a system error's, a
// file's and the session's.
class ReasonText
{
    Q_DECLARE_TR_FUNCTIONS(ReasonText)

public:
    // Why an answer has no count; empty for a count.
    static QString answer(const QueryAnswer &answer);
    // The reason for error number code; fallback (the system's own text) when there are no words
    // of ours for it, and a number when that is empty too.
    static QString system(int code, const QString &fallback);
    // The whole warning: what failed, the path, why.
    static QString file(const FileProblem &problem);
    // What the session was doing and why it failed.
    static QString store(const StoreFailure &failure);
    // Why a file of secrets (API keys, the proxy password) could not be read or kept.
    static QString secretFile(const SecretFileProblem &problem);
    // Why a file of service definitions was not taken: where in it, and the rule.
    static QString definitions(const DefinitionProblem &problem);
    // Why the schedule's timer could not be installed.
    static QString schedule(const ScheduleInstaller::Outcome &outcome);
    // Why a text is not a server session's URL.
    static QString serverUrl(const SessionLocation::UrlProblem &problem);
    // Why a change alert could not be delivered.
    static QString alertFailure(const AlertDelivery::Failure &failure);
};
