#include "gui/reasontext.h"

#include <QDir>

#include <cerrno>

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

QString ReasonText::system(int code, const QString &fallback)
{
    switch (code) {
    case ENOSPC:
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
    if (fallback.isEmpty())
        return tr("未知错误（%1）").arg(code);
    return fallback;
}

QString ReasonText::file(const FileProblem &problem)
{
    const QString path = QDir::toNativeSeparators(problem.path);
    switch (problem.kind) {
    case FileProblem::Kind::None:
        return {};
    case FileProblem::Kind::Missing:
        return tr("文件不存在或被锁定！\n\n%1").arg(problem.path);
    case FileProblem::Kind::CannotRead:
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

QString ReasonText::store(const StoreFailure &failure)
{
    using Step = StoreFailure::Step;
    QString step;
    switch (failure.step) {
    case Step::None:
        return failure.detail;
    case Step::Opening:
        // A server's name says where; a file's path is in the box already.
        return failure.where.isEmpty() ? failure.detail
                                       : tr("%1：%2").arg(failure.where, failure.detail);
    case Step::InUse:
        return tr("会话正被另一个程序使用（%1，进程号 %2）")
            .arg(failure.where.isEmpty() ? QStringLiteral("?") : failure.where)
            .arg(failure.pid);
    case Step::LockFile:
        return tr("无法创建锁文件 %1").arg(QDir::toNativeSeparators(failure.where));
    case Step::WritingHistory:
        return file(failure.file);
    case Step::JoiningRun:
        return failure.detail;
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
