#include "support/reportsession.h"

#include "core/gbk.h"
#include "store/sessionstore.h"
#include "table/resultmodel.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

namespace {

const QueryKindSet kKinds {1, 2};

StoredCell cell(qint64 run, int row, int kind, const QueryAnswer &answer)
{
    return {run, row, kind, answer, 1000};
}

// Runs begin now: the fixture moves them to its own dates, over a connection of its own.
void setRunTimes(const QString &path, qint64 runId, const QDateTime &start)
{
    const QString name = QStringLiteral("report-fixture");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE runs SET started_at = ?, ended_at = ? WHERE run_id = ?"));
        q.addBindValue(start.toMSecsSinceEpoch());
        q.addBindValue(start.toMSecsSinceEpoch() + 95000);
        q.addBindValue(runId);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(name);
}

qint64 saveSites(SessionStore &store, const QList<QByteArray> &sites, const QString &source)
{
    ResultModel model;
    model.beginLoad(sites.size());
    for (const QByteArray &site : sites)
        model.appendRow(site, CellState::Empty);
    model.endLoad();
    return store.saveList(model, source);
}

} // namespace

QList<QDateTime> ReportSession::runStarts()
{
    return {QDateTime(QDate(2026, 12, 1), QTime(10, 0)),
        QDateTime(QDate(2026, 12, 8), QTime(10, 0)), QDateTime(QDate(2026, 12, 15), QTime(10, 0))};
}

qint64 ReportSession::write(const QString &path, int extraSites)
{
    using Reason = QueryAnswer::Reason;
    QList<QByteArray> sites = {Gbk::fromUnicode(QStringLiteral("中文站点.cn")),
        Gbk::fromUnicode(QStringLiteral("例子.中国")), QByteArray("plain.example")};
    for (int i = 0; i < extraSites; ++i)
        sites << "extra" + QByteArray::number(i) + ".example";
    const QList<QList<std::pair<int, QueryAnswer>>> answers = {
        {{0, QueryAnswer::value(100)}, {0, QueryAnswer::value(120)}, {0, QueryAnswer::value(150)}},
        {{0, QueryAnswer::value(50)}, {0, QueryAnswer::failed(Reason::Unreachable)},
            {0, QueryAnswer::value(40)}},
        {{0, QueryAnswer::value(10)}, {0, QueryAnswer::value(10)},
            {0, QueryAnswer::blocked(Reason::VerificationPage)}},
        {{0, QueryAnswer::value(5)}, {0, QueryAnswer::value(6)}, {0, QueryAnswer::value(7)}},
        {{-1, {}}, {0, QueryAnswer::value(30)}, {0, QueryAnswer::value(35)}},
        {{0, QueryAnswer::failed(Reason::TimeOut)}, {0, QueryAnswer::failed(Reason::TimeOut)},
            {0, QueryAnswer::failed(Reason::TimeOut)}},
    };
    qint64 listId = 0;
    QList<qint64> runs;
    {
        SessionStore store(SessionLocation::sqliteFile(path));
        if (!store.open()) {
            ADD_FAILURE() << store.lastError().toStdString();
            return 0;
        }
        listId = saveSites(store, sites, QStringLiteral("/data/客户甲.txt"));
        for (int run = 0; run < 3; ++run) {
            const qint64 id = store.beginRun(listId, kKinds);
            std::vector<StoredCell> cells;
            for (int row = 0; row < 3; ++row) {
                for (int kind = 1; kind <= 2; ++kind) {
                    const auto &[skip, answer] = answers[row * 2 + kind - 1][run];
                    if (skip == 0)
                        cells.push_back(cell(id, row, kind, answer));
                }
            }
            for (int row = 3; row < sites.size(); ++row) {
                cells.push_back(cell(id, row, 1, QueryAnswer::value(row * 10 + run)));
                cells.push_back(cell(id, row, 2, QueryAnswer::value(row + run)));
            }
            if (!store.writeCells(cells) || !store.endRun(id, RunEnd::Done)) {
                ADD_FAILURE() << store.lastError().toStdString();
                return 0;
            }
            runs << id;
        }
    }
    for (int run = 0; run < 3; ++run)
        setRunTimes(path, runs[run], runStarts()[run]);
    return listId;
}

qint64 ReportSession::addSecondList(const QString &path)
{
    qint64 listId = 0, run = 0;
    {
        SessionStore store(SessionLocation::sqliteFile(path));
        if (!store.open()) {
            ADD_FAILURE() << store.lastError().toStdString();
            return 0;
        }
        listId = saveSites(store, {Gbk::fromUnicode(QStringLiteral("乙方网站.com"))},
            QStringLiteral("/data/客户乙.txt"));
        run = store.beginRun(listId, QueryKindSet {1});
        store.writeCells({cell(run, 0, 1, QueryAnswer::value(77))});
        store.endRun(run, RunEnd::Done);
    }
    setRunTimes(path, run, QDateTime(QDate(2026, 12, 16), QTime(9, 0)));
    return listId;
}

void ReportSession::nameLists(const QString &path, const QList<std::pair<QString, QString>> &names)
{
    const QString connection = QStringLiteral("report-names");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(
            QStringLiteral("ALTER TABLE site_lists ADD COLUMN name TEXT NOT NULL DEFAULT ''")));
        ASSERT_TRUE(q.exec(QStringLiteral(
            "ALTER TABLE site_lists ADD COLUMN group_name TEXT NOT NULL DEFAULT ''")));
        for (qsizetype i = 0; i < names.size(); ++i) {
            q.prepare(
                QStringLiteral("UPDATE site_lists SET name = ?, group_name = ? WHERE list_id = ?"));
            q.addBindValue(names[i].first);
            q.addBindValue(names[i].second);
            q.addBindValue(i + 1);
            ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
        }
    }
    QSqlDatabase::removeDatabase(connection);
}
