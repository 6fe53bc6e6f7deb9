#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// A session file for the report tests: the list 客户甲.txt with three sites run three times a
// week apart (1, 8 and 15 December 2026, 10:00 local time, each 95 s long), asking kinds 1 and 2,
// with counts, a failed run in the middle, a refusal and a time-out at the end.
//   中文站点.cn   kind 1: 100, 120, 150    kind 2: 50, 失败, 40
//   例子.中国     kind 1: 10, 10, 被拦截   kind 2: 5, 6, 7
//   plain.example kind 1: -, 30, 35       kind 2: 失败 (time-out) three times
// extraSites adds that many sites (kind 1 and 2 counts in every run) after them.
class ReportSession
{
public:
    static QList<QDateTime> runStarts();
    // The list's id, or 0 (with a gtest failure) when the fixture could not be written.
    static qint64 write(const QString &path, int extraSites = 0);
    // A second list, 客户乙.txt, run once.
    static qint64 addSecondList(const QString &path);
    // Adds the columns a session keeps list names and groups in, and names the lists.
    static void nameLists(const QString &path, const QList<std::pair<QString, QString>> &names);
};
