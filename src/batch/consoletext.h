#pragma once

#include "core/fileproblem.h"
#include "core/queryanswer.h"
#include "store/storefailure.h"

#include <QCoreApplication>
#include <QString>

// The batch's words for the reasons the lower layers hand up, written in English and translated
// as the batch's other messages are.
class ConsoleText
{
    Q_DECLARE_TR_FUNCTIONS(ConsoleText)

public:
    // Why an answer has no count; empty for a count.
    static QString answer(const QueryAnswer &answer);
    // The reason for error number code; fallback (the system's own text) when there are no words
    // of ours for it, and a number when that is empty too.
    static QString system(int code, const QString &fallback);
    // What failed, the path, why.
    static QString file(const FileProblem &problem);
    // What the session was doing and why it failed.
    static QString store(const StoreFailure &failure);
};
