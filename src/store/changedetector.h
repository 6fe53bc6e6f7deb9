#pragma once

#include "store/alertchange.h"
#include "store/alertrule.h"
#include "store/runrecord.h"

#include <QList>
#include <QString>

class SessionStore;

// Compares each cell of a run with its last known value (the change view's baselines) and the
// state it had the run before, and keeps those a rule tells: at most one change per cell, by the
// first rule that triggers.
class ChangeDetector
{
public:
    // The run's changes past the rules; empty, with *error set, when the session cannot be read.
    static QList<AlertChange> detect(
        SessionStore &store, const RunRecord &run, const QList<AlertRule> &rules, QString *error);
};
