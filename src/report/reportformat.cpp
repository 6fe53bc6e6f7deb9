/*
 * Turns report values into the Chinese text shown to the reader: titles, answers, reasons,
 * changes, times and run summaries. The functions keep no state and can be called in any order;
 * the larger ones build on the smaller, as runLine() does with dateTime() and duration(). A
 * missing value becomes an empty string, a dash or a phrase, depending on the function.
 */
#include "report/reportformat.h"

#include "core/querykind.h"
#include "table/resultmodel.h"

#include <QDateTime>

namespace ReportFormat {

QString kindTitle(int kind)
{
    return QueryKinds::title(kind);
}

QString answerText(const ReportData::Cell &cell)
{
    // A cell that was not asked stays blank, whatever its latest answer holds.
    if (!cell.asked)
        return {};
    switch (cell.latest.outcome) {
    case QueryAnswer::Outcome::Count:
        return QString::number(cell.latest.count);
    case QueryAnswer::Outcome::Failed:
        return ResultModel::stateText(CellState::Failed);
    case QueryAnswer::Outcome::Blocked:
        return ResultModel::stateText(CellState::Blocked);
    case QueryAnswer::Outcome::Retired:
        return ResultModel::stateText(CellState::Retired);
    }
    return {};
}

QString reasonText(const QueryAnswer &answer)
{
    using Reason = QueryAnswer::Reason;
    // HttpStatus is the one reason that also uses another field of the answer, the status code.
    switch (answer.reason) {
    case Reason::None:
        return {};
    case Reason::Unreachable:
        return QStringLiteral("无法连接服务器");
    case Reason::TimeOut:
        return QStringLiteral("请求超时");
    case Reason::HttpStatus:
        return QStringLiteral("HTTP %1").arg(answer.httpStatus);
    case Reason::TooLarge:
        return QStringLiteral("页面过大");
    case Reason::PageNotRecognised:
        return QStringLiteral("无法识别的页面");
    case Reason::VerificationPage:
        return QStringLiteral("验证页面");
    case Reason::ServicePaused:
        return QStringLiteral("连续被拒绝，本次运行已暂停查询");
    case Reason::Certificate:
        return QStringLiteral("服务器证书无法验证");
    case Reason::ScriptRequired:
        return QStringLiteral("服务要求启用 JavaScript");
    case Reason::ServiceRetired:
        return QStringLiteral("服务已停止");
    case Reason::InvalidKey:
        return QStringLiteral("API 密钥无效");
    case Reason::QuotaUsed:
        return QStringLiteral("API 配额已用完");
    case Reason::MissingKey:
        return QStringLiteral("未设置 API 密钥");
    }
    return {};
}

// Only a positive change needs a sign added: 5 gives +5, -3 brings its own minus and 0 stays
// plain. The dash means there is no change to show, which is different from 0.
QString changeText(const std::optional<qint64> &change)
{
    if (!change)
        return QStringLiteral("—");
    return *change > 0 ? QStringLiteral("+") + QString::number(*change) : QString::number(*change);
}

QString dateTime(qint64 ms)
{
    // fromMSecsSinceEpoch() gives local time, so the text depends on the machine's time zone.
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm"));
}

QString duration(const RunRecord &run)
{
    // An end time of 0 marks a run that has not ended.
    if (run.endedAtMs == 0)
        return QStringLiteral("未结束");
    // Adding 500 rounds to the nearest second, and an end before the start counts as 0. For
    // example 3725400 ms becomes 3725 s, shown as 1 hour, 2 minutes, 5 seconds.
    const qint64 seconds = qMax<qint64>(0, (run.endedAtMs - run.startedAtMs + 500) / 1000);
    const qint64 h = seconds / 3600, m = seconds / 60 % 60, s = seconds % 60;
    if (h > 0)
        return QStringLiteral("%1 小时 %2 分 %3 秒").arg(h).arg(m).arg(s);
    if (m > 0)
        return QStringLiteral("%1 分 %2 秒").arg(m).arg(s);
    return QStringLiteral("%1 秒").arg(s);
}

QString title(const ReportData &data)
{
    // The group's name wins; without one the first list names the report, and with no sections the
    // name is left empty.
    if (!data.group.isEmpty())
        return QStringLiteral("查询报告：%1").arg(data.group);
    return QStringLiteral("查询报告：%1")
        .arg(data.sections.empty() ? QString() : data.sections.front().list.displayName());
}

QString sectionTitle(const ReportData::Section &section)
{
    if (section.list.group.isEmpty())
        return section.list.displayName();
    // Both names go into one arg() call, so a %2 inside the list's name is not taken for a
    // placeholder.
    return QStringLiteral("%1（分组：%2）").arg(section.list.displayName(), section.list.group);
}

QString runLine(const ReportData::Section &section)
{
    // The last entry is taken as the latest run, so the section must have at least one.
    const RunRecord &run = section.runs.back();
    QString end;
    switch (run.end) {
    case RunEnd::Done:
        end = QStringLiteral("已完成");
        break;
    case RunEnd::Stopped:
        end = QStringLiteral("已停止");
        break;
    case RunEnd::Interrupted:
        end = QStringLiteral("被中断");
        break;
    case RunEnd::Open:
        end = QStringLiteral("未结束");
        break;
    }
    return QStringLiteral("最近一次查询：%1，用时 %2，%3；共 %4 次查询")
        .arg(dateTime(run.startedAtMs), duration(run), end)
        .arg(section.runs.size());
}

QString sinceTitle(const QDate &since)
{
    return QStringLiteral("较 %1").arg(since.toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace ReportFormat
