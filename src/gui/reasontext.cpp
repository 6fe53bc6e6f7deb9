/*
 * Turns the failure records of queries, files, sessions, secrets, schedules, definitions and
 * alerts into sentences for the user. The records carry a code plus raw values such as a path, a
 * line or an errno, and each method switches on the code and puts the values into a translated
 * text. Texts for operating system errors come from system(), which the methods with an errno
 * share, and store() hands file problems on to file(). The switches over enums have no default, so
 * a compiler that warns about unhandled enumerators points at the place where a new code needs its
 * words.
 */
#include "gui/reasontext.h"

#include <QDir>

#include <cerrno>

// An answer without a reason gives an empty text.
QString ReasonText::answer(const QueryAnswer &answer)
{
    using Reason = QueryAnswer::Reason;
    switch (answer.reason) {
    case Reason::None:
        return {};
    case Reason::Unreachable:
        return tr("无法连接服务器");
    case Reason::TimeOut:
        return tr("请求超时");
    case Reason::HttpStatus:
        // Not passed through tr(): "HTTP 404" reads the same in every language.
        return QStringLiteral("HTTP %1").arg(answer.httpStatus);
    case Reason::TooLarge:
        return tr("页面过大");
    case Reason::PageNotRecognised:
        return tr("无法识别的页面");
    case Reason::VerificationPage:
        return tr("验证页面");
    case Reason::ServicePaused:
        return tr("连续被拒绝，本次运行已暂停查询");
    case Reason::Certificate:
        return tr("服务器证书无法验证");
    case Reason::ScriptRequired:
        return tr("服务要求启用 JavaScript");
    case Reason::ServiceRetired:
        return tr("服务已停止");
    case Reason::InvalidKey:
        return tr("API 密钥无效");
    case Reason::QuotaUsed:
        return tr("API 配额已用完");
    case Reason::MissingKey:
        return tr("未设置 API 密钥");
    }
    return {};
}

// Looks the errno up in a table of our own words first, so a known code is told in the user's
// language and the fallback is ignored. ENOSPC gives "磁盘空间不足" whatever the fallback says. A code
// outside the table shows the fallback, and with an empty fallback its number, so 5000 becomes
// "未知错误（5000）". Before adding a case, check that its constant is distinct on each platform: EAGAIN
// and EWOULDBLOCK, for example, are one number on Linux and would not compile together.
QString ReasonText::system(int code, const QString &fallback)
{
    switch (code) {
    case ENOSPC:
        // The macro is tested because not every platform's errno.h defines it.
        return tr("磁盘空间不足");
#ifdef EDQUOT
    case EDQUOT:
        return tr("超出磁盘配额");
#endif
    case EIO:
        return tr("输入/输出错误（设备或磁盘读写失败）");
    case EACCES:
    case EPERM:
        return tr("没有访问权限");
    case EROFS:
        return tr("只读文件系统");
    case EFBIG:
        return tr("文件太大");
    case ENOENT:
        return tr("文件或文件夹不存在");
    case ENOTDIR:
        return tr("路径中的某一项不是文件夹");
    case EISDIR:
        return tr("这是一个文件夹");
    case EPIPE:
        return tr("管道的读取端已关闭");
    case ENAMETOOLONG:
        return tr("文件名太长");
    case EMFILE:
    case ENFILE:
        return tr("打开的文件太多");
    case ENXIO:
    case ENODEV:
        return tr("设备不存在");
    case EBUSY:
        return tr("设备或文件正忙");
    default:
        break;
    }
    // Keeps the result from being empty, which would leave a message ending in a bare colon or
    // line break.
    if (fallback.isEmpty())
        return tr("未知错误（%1）").arg(code);
    return fallback;
}

// Kind::None gives an empty text. The read and write failures put the system's reason on a second
// line below the path.
QString ReasonText::file(const FileProblem &problem)
{
    const QString path = QDir::toNativeSeparators(problem.path);
    switch (problem.kind) {
    case FileProblem::Kind::None:
        return {};
    case FileProblem::Kind::Missing:
        return tr("文件不存在或被锁定！\n\n%1").arg(problem.path);
    case FileProblem::Kind::CannotRead:
        // One arg() call fills both markers in a single pass, so a "%2" within the path stays as
        // it is.
        return tr("无法读取文件：%1\n%2").arg(path, system(problem.systemCode, problem.systemText));
    case FileProblem::Kind::TooLarge:
        return tr("无法读取文件：%1\n文件太大（%2 字节以上，最多 %3 字节）")
            .arg(path)
            .arg(problem.bytes)
            .arg(problem.limit);
    case FileProblem::Kind::CannotWrite:
        return tr("无法写入文件：%1\n%2").arg(path, system(problem.systemCode, problem.systemText));
    }
    return {};
}

// The steps fall into two groups. Those with a full sentence of their own return it from the
// switch; the others only name the moment in step and share the ending that adds the database's
// text. SavingDeletions with the detail "disk full" gives "保存删除时出错：disk full". What where and
// number mean depends on the step: where can be a server, a lock file's path or a driver's name,
// number a schema version or a list.
QString ReasonText::store(const StoreFailure &failure)
{
    using Step = StoreFailure::Step;
    QString step;
    switch (failure.step) {
    case Step::None:
        // No step to name, so the detail stands alone, without the shared ending.
        return failure.detail;
    case Step::Opening:
        // A server's name says where; a file's path is in the box already.
        return failure.where.isEmpty() ? failure.detail
                                       : tr("%1：%2").arg(failure.where, failure.detail);
    case Step::InUse:
        // An unknown holder shows as "?", which keeps the brackets from opening with a bare comma.
        return tr("会话正被另一个程序使用（%1，进程号 %2）")
            .arg(failure.where.isEmpty() ? QStringLiteral("?") : failure.where)
            .arg(failure.pid);
    case Step::LockFile:
        return tr("无法创建锁文件 %1").arg(QDir::toNativeSeparators(failure.where));
    case Step::WritingHistory:
        // The only step whose reason lies in failure.file; detail is not used for it.
        return file(failure.file);
    case Step::JoiningRun:
        return failure.detail;
    case Step::NotASession:
        return tr("这不是本程序的会话文件。");
    case Step::NewerSchema:
        return tr("会话的格式（第 %1 版）比本程序新，请使用新版程序打开。").arg(failure.number);
    case Step::DriverMissing:
        return tr("没有安装数据库驱动 %1。").arg(failure.where);
    case Step::DamagedList:
        return tr("会话中的网址列表 %1 已损坏。").arg(failure.number);
    case Step::AddingList:
        step = tr("添加网址列表时");
        break;
    case Step::ReadingLists:
        step = tr("读取网址列表时");
        break;
    case Step::ReadingList:
        step = tr("读取这个网址列表时");
        break;
    case Step::SavingDeletions:
        step = tr("保存删除时");
        break;
    case Step::ReadingRuns:
        step = tr("读取查询记录时");
        break;
    case Step::ReadingEarlierRuns:
        step = tr("读取以前的查询时");
        break;
    case Step::ReadingAnswers:
        step = tr("读取查询结果时");
        break;
    case Step::StartingRun:
        step = tr("开始查询时");
        break;
    case Step::EndingRun:
        step = tr("结束查询时");
        break;
    case Step::ContinuingRun:
        step = tr("继续查询时");
        break;
    case Step::WritingAnswers:
        step = tr("写入查询结果时");
        break;
    case Step::CountingAnswers:
        step = tr("统计查询结果时");
        break;
    case Step::ReadingHistory:
        step = tr("读取历史数据时");
        break;
    }
    // The detail is the database's own text: it has no translation of ours.
    return tr("%1出错：%2").arg(step, failure.detail);
}

// There is no code for "no problem", so call it only with a problem that was reported. The address
// is put before the reason when the record has one to show; otherwise the reason stands alone.
QString ReasonText::serverUrl(const SessionLocation::UrlProblem &problem)
{
    using Code = SessionLocation::UrlProblem::Code;
    QString why;
    switch (problem.code) {
    case Code::NotAUrl:
        why = tr("不是 postgresql://用户@主机/数据库 形式的地址");
        break;
    case Code::NoServer:
        why = tr("没有指定服务器");
        break;
    case Code::NoDatabase:
        why = tr("没有指定数据库");
        break;
    case Code::BadSessionName:
        why = tr("会话名只能由小写字母、数字和 _ 组成");
        break;
    case Code::ReservedSchema:
        why = tr("“%1”是服务器自己的模式，不能用作会话名").arg(problem.session);
        break;
    }
    return problem.shown.isEmpty() ? why : tr("%1：%2").arg(problem.shown, why);
}

// BadSecret is told by the secret's name, and the text leaves its value out; the other problems
// are told by the file's path.
QString ReasonText::secretFile(const SecretFileProblem &problem)
{
    using Kind = SecretFileProblem::Kind;
    const QString path = QDir::toNativeSeparators(problem.path);
    switch (problem.kind) {
    case Kind::None:
        return {};
    // Mode 600 lets the owner read and write and gives nobody else any access, which is what the
    // advice in this text brings about.
    case Kind::OpenToOthers:
        return tr("%1 可被所有者以外的人读取，已忽略（执行 chmod 600 后可用）").arg(path);
    case Kind::CannotRead:
        return tr("无法读取文件：%1\n%2").arg(path, system(problem.systemCode, problem.systemText));
    case Kind::BadLine:
        return tr("%1：第 %2 行不是“名称=值”的形式，已跳过").arg(path).arg(problem.line);
    case Kind::BadSecret:
        return tr("无法保存密钥 %1：名称只能由字母、数字和 _ 组成，值不能含换行").arg(problem.name);
    case Kind::LineBreak:
        return tr("%1 中不能保存换行").arg(path);
    case Kind::CannotRemove:
        return tr("无法删除文件：%1\n%2").arg(path, system(problem.systemCode, problem.systemText));
    case Kind::CannotWrite:
        return tr("无法写入文件：%1\n%2").arg(path, system(problem.systemCode, problem.systemText));
    }
    return {};
}

// Folder and file problems are told by path, command problems by the command.
QString ReasonText::schedule(const ScheduleInstaller::Outcome &outcome)
{
    using Problem = ScheduleInstaller::Outcome::Problem;
    const QString path = QDir::toNativeSeparators(outcome.path);
    switch (outcome.problem) {
    case Problem::None:
        return {};
    case Problem::CannotCreateFolder:
        return tr("无法创建文件夹 %1").arg(path);
    case Problem::CannotWrite:
        return tr("无法写入文件：%1\n%2").arg(path, system(outcome.systemCode, outcome.systemText));
    case Problem::CommandStuck:
        return tr("%1 没有结束").arg(outcome.command);
    case Problem::CommandRefused:
        // Here systemText is shown as it stands; only CannotWrite comes with an errno for system()
        // to translate.
        return tr("%1：%2").arg(outcome.command, outcome.systemText);
    }
    return {};
}

// Joins two halves: why from the rule, then where from the file, the query kind and the field, the
// last two only when set. For a.json, kind 3, field "url" and NotText the result is "a.json：查询项目
// 3，字段“url”：须为文本". Rule::None returns before either half is built.
QString ReasonText::definitions(const DefinitionProblem &problem)
{
    using Rule = DefinitionProblem::Rule;
    QString why;
    switch (problem.rule) {
    case Rule::None:
        return {};
    case Rule::NotText:
        why = tr("须为文本");
        break;
    case Rule::NotGbk:
        why = tr("含有 GBK 无法表示的字符");
        break;
    case Rule::NotAsciiWord:
        why = tr("须为不含空格的可打印 ASCII 字符");
        break;
    case Rule::NotAscii:
        why = tr("须为可打印 ASCII 字符");
        break;
    case Rule::NotTextList:
        why = tr("须为文本列表");
        break;
    case Rule::EmptyText:
        why = tr("不能含有空文本");
        break;
    case Rule::NotCountMarkers:
        // The braces are JSON shown literally. arg() replaces only markers such as %1, so these
        // and the {query} in other texts come through unchanged.
        why = tr("须为 {\"start\": ..., \"end\": ..., \"outsideScript\": ...} 的列表");
        break;
    case Rule::NotPage:
        why = tr("须为 {\"host\": ..., \"path\": ...} 或 null");
        break;
    case Rule::PageNotAscii:
        why = tr("host 和 path 须为不含空格的可打印 ASCII 字符");
        break;
    case Rule::NotNonEmptyText:
        why = tr("须为非空文本");
        break;
    case Rule::NotReader:
        why = tr("须为 \"markers\"、\"pageRank\"、\"none\" 或 \"json\"");
        break;
    case Rule::NotBool:
        why = tr("须为 true 或 false");
        break;
    case Rule::NotEncoding:
        why = tr("须为 \"gbk\"、\"utf-8\" 或 \"auto\"");
        break;
    case Rule::NotStatuses:
        why = tr("须为 HTTP 状态码（100 到 999）的列表");
        break;
    case Rule::NotPathList:
        why = tr("须为路径列表");
        break;
    case Rule::NotSlashPaths:
        why = tr("须为以“/”开头的路径列表");
        break;
    case Rule::NotRetired:
        why = tr("须为 {\"since\": ..., \"reason\": ...} 或 null");
        break;
    case Rule::NotMethod:
        why = tr("须为 \"GET\" 或 \"POST\"");
        break;
    case Rule::NotHeaderLines:
        why = tr("须为可打印 ASCII 的“Name: value”行的列表（不含 {query}）");
        break;
    case Rule::NotHeaderList:
        why = tr("须为“Name: value”行的列表");
        break;
    case Rule::NotPointer:
        // A JSON pointer walks down from the root: "/a/0/b" takes member a, its array element 0,
        // then that element's member b.
        why = tr("须为 JSON 指针（\"/a/0/b\"）或空");
        break;
    case Rule::NotApiErrors:
        why = tr("须为 {\"status\": N, \"pointer\": ..., \"equals\": ..., \"reason\": "
                 "\"invalidKey\" 或 \"quotaUsed\"} 的列表");
        break;
    case Rule::LeavesHost:
        why = tr("须为主机上的路径：以“/”开头");
        break;
    case Rule::ResultLeavesHost:
        why = tr("path 须为主机上的路径：以“/”开头");
        break;
    case Rule::BadSecretName:
        why = tr("引用的密钥名称无效（{secret:NAME}）");
        break;
    case Rule::JsonNeedsPointer:
        why = tr("reader 为 \"json\" 时不能为空");
        break;
    case Rule::JsonNeedsQuery:
        // Begins with "或" because it reads on from the field named in the where half: that field
        // or body has to hold {query}.
        why = tr("或 body 须含有 {query}");
        break;
    case Rule::MarkersNeedCounts:
        why = tr("reader 为 \"markers\" 时不能为空");
        break;
    case Rule::NeedsQuery:
        why = tr("须含有 {query}");
        break;
    case Rule::UnknownHost:
        why = tr("须为 hosts/ 中的一个键（%1）").arg(problem.detail);
        break;
    case Rule::ResultUnknownHost:
        why = tr("host 须为 hosts/ 中的一个键");
        break;
    case Rule::AutoNeedsProbe:
        why = tr("pageEncoding 为 \"auto\" 时不能为空");
        break;
    case Rule::NotKindList:
        why = tr("须为查询项目的列表");
        break;
    case Rule::NoKind:
        why = tr("每一项都须有 1 到 13 的 kind");
        break;
    case Rule::KindTwice:
        why = tr("出现了两次");
        break;
    case Rule::UnknownField:
        why = tr("未知字段");
        break;
    case Rule::Missing:
        why = tr("缺失");
        break;
    case Rule::NotJson:
        // arg() fills the lowest marker first, so detail goes to %1 and the offset to %2 although
        // they appear the other way round in the sentence.
        why = tr("不是 JSON（第 %2 字节处：%1）").arg(problem.detail).arg(problem.offset);
        break;
    case Rule::CannotOpen:
        // The detail serves as the fallback and is seen only for an errno that system() has no
        // words for.
        why = system(problem.systemCode, problem.detail);
        break;
    }
    QString where = QDir::toNativeSeparators(problem.file);
    // Kinds count from 1, so 0 marks a problem that belongs to no single query kind.
    if (problem.kind > 0)
        where = tr("%1：查询项目 %2").arg(where).arg(problem.kind);
    if (!problem.field.isEmpty())
        where = tr("%1，字段“%2”").arg(where, QLatin1String(problem.field));
    return tr("%1：%2").arg(where, why);
}

// The record's fields change meaning with why: detail is a reason, a secret's name or the bot's
// message, and code is an HTTP status or the bot's errcode.
QString ReasonText::alertFailure(const AlertDelivery::Failure &failure)
{
    using Why = AlertDelivery::Failure::Why;
    switch (failure.why) {
    case Why::NotSent:
        // The shorter text avoids a colon with nothing after it.
        return failure.detail.isEmpty() ? tr("无法发送") : tr("无法发送：%1").arg(failure.detail);
    case Why::SecretUnset:
        return tr("没有设置密钥 %1").arg(failure.detail);
    case Why::HttpStatus:
        return tr("接收方回答 HTTP %1").arg(failure.code);
    case Why::Refused:
        // The code goes in first and the bot's own text last, so a percent sign in that text is
        // not taken for a marker.
        return tr("机器人拒绝了消息（errcode %1：%2）").arg(failure.code).arg(failure.detail);
    }
    return failure.detail;
}
