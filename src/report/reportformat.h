#pragma once

#include "store/reportdata.h"

#include <QString>

#include <optional>

// The report's texts, the same in every format: titles, answers, changes, dates, durations.
namespace ReportFormat {

QString kindTitle(int kind);
// A count, or 失败, 被拦截, 已停止; empty when not asked.
QString answerText(const ReportData::Cell &cell);
// Why an answer has no count ("无法连接服务器", "HTTP 503", ...); empty for a count. The report's
// own words, as the result file's cells are: the same in every language.
QString reasonText(const QueryAnswer &answer);
// "+12", "-3", "0"; "—" when there is nothing to compare.
QString changeText(const std::optional<qint64> &change);
QString dateTime(qint64 ms);
// How long the run took; "未结束" while it is open.
QString duration(const RunRecord &run);
// The report's title: the group's name, or the list's.
QString title(const ReportData &data);
// A section's heading: the list's name and, when it has one, its group.
QString sectionTitle(const ReportData::Section &section);
// The latest run's line: its start, how long it took, how it ended.
QString runLine(const ReportData::Section &section);
// The heading of the change since the chosen date.
QString sinceTitle(const QDate &since);

} // namespace ReportFormat
