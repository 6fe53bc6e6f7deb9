/*
 * Finds the cells of a run that an alert rule wants told. The run's answers are read in one query
 * and grouped by kind, since the earlier counts and outcomes they are compared with are fetched a
 * kind at a time. Each answer then goes, with its earlier count and outcome where there are any,
 * through the rules in their given order. A failed read reaches the caller as a text in error and
 * an empty list.
 */
#include "store/changedetector.h"

#include "core/gbk.h"
#include "core/querykind.h"
#include "store/sessionstore.h"
#include "store/sitechunk.h"
#include "table/resultmodel.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <map>

namespace {

bool exec(QSqlQuery &q, QString *error)
{
    if (q.exec())
        return true;
    *error = q.lastError().text();
    return false;
}

QStringList listSites(QSqlDatabase &db, qint64 listId, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT sites, verdicts FROM site_chunks WHERE list_id = ? ORDER BY first_row"));
    q.addBindValue(listId);
    QStringList sites;
    if (!exec(q, error))
        return sites;
    // A site's place in this list serves as its row index in detect, so the chunks are read in
    // first_row order and a site is added whatever its verdict; leaving one out would shift the
    // rows after it.
    while (q.next()) {
        SiteChunk::decode(q.value(0).toByteArray(), q.value(1).toByteArray(),
            [&](QByteArrayView site, quint8) { sites << Gbk::toUnicode(site.toByteArray()); });
    }
    return sites;
}

// Each row's outcome in the latest earlier run of the list that answered the kind there.
QHash<int, QueryAnswer::Outcome> previousOutcomes(
    QSqlDatabase &db, const RunRecord &run, int kind, QString *error)
{
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT c.row_index, c.outcome FROM cells c JOIN runs r ON r.run_id = c.run_id WHERE "
        "r.list_id = ? AND c.run_id < ? AND c.kind = ? ORDER BY c.run_id"));
    q.addBindValue(run.listId);
    q.addBindValue(run.runId);
    q.addBindValue(kind);
    QHash<int, QueryAnswer::Outcome> out;
    if (!exec(q, error))
        return out;
    // Runs come in ascending order and insert replaces, so the latest one stays: with runs 3 and 5
    // before run 7, the outcome of run 5 is kept.
    while (q.next())
        out.insert(
            q.value(0).toInt(), QueryAnswer::fromStored(q.value(1).toInt(), 0, 0, 0).outcome);
    return out;
}

} // namespace

QList<AlertChange> ChangeDetector::detect(
    SessionStore &store, const RunRecord &run, const QList<AlertRule> &rules, QString *error)
{
    // Cleared first, as the helpers write it only on failure and the checks below take any text in
    // it for one.
    error->clear();
    if (rules.isEmpty())
        return {};
    QSqlDatabase &db = store.database();
    const QStringList sites = listSites(db, run.listId, error);
    if (!error->isEmpty())
        return {};
    // The run's answers by kind, then row.
    std::map<int, std::map<int, QueryAnswer>> answers;
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT row_index, kind, outcome, reason, http_status, value FROM "
                             "cells WHERE run_id = ?"));
    q.addBindValue(run.runId);
    if (!exec(q, error))
        return {};
    while (q.next()) {
        const int row = q.value(0).toInt();
        const int kind = q.value(1).toInt();
        // The row must lie inside the site list for sites.at below; cells outside it or of a kind
        // out of range are passed over.
        if (row < 0 || row >= sites.size() || kind < 1 || kind > QueryKinds::kCount)
            continue;
        answers[kind][row] = QueryAnswer::fromStored(
            q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt(), q.value(5).toLongLong());
    }
    q.finish();
    QList<AlertChange> changes;
    for (const auto &[kind, byRow] : answers) {
        const std::vector<qint64> baselines = store.previousCounts(run, kind, int(sites.size()));
        // An error with no baselines ends the detection only when the store also reports itself
        // lost; otherwise the cells are compared without an earlier count.
        if (!store.lastError().isEmpty() && baselines.empty() && store.isLost()) {
            *error = store.lastError();
            return {};
        }
        const auto outcomes = previousOutcomes(db, run, kind, error);
        if (!error->isEmpty())
            return {};
        for (const auto &[row, answer] : byRow) {
            std::optional<qint64> before;
            if (size_t(row) < baselines.size() && baselines[row] != ResultModel::kNoBaseline)
                before = baselines[row];
            std::optional<QueryAnswer::Outcome> previous;
            if (const auto it = outcomes.constFind(row); it != outcomes.constEnd())
                previous = *it;
            for (const AlertRule &rule : rules) {
                if (rule.triggers(before, previous, answer)) {
                    changes.append({run.runId, row, sites.at(row), kind, before, answer, rule});
                    break;
                }
            }
        }
    }
    return changes;
}
