#include "core/queryanswer.h"

QString QueryAnswer::reasonText() const
{
    switch (reason) {
    case Reason::None:
        return {};
    case Reason::Unreachable:
        return QStringLiteral("无法连接服务器");
    case Reason::TimeOut:
        return QStringLiteral("请求超时");
    case Reason::HttpStatus:
        return QStringLiteral("HTTP %1").arg(httpStatus);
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

QueryAnswer QueryAnswer::unpack(Outcome outcome, qint64 packed)
{
    const auto reason = static_cast<quint8>(packed & 0xFF);
    const bool known = reason <= static_cast<quint8>(kLastReason);
    return {outcome, known ? static_cast<Reason>(reason) : Reason::None, int(packed >> 8), 0};
}

QueryAnswer QueryAnswer::fromStored(int outcome, int reason, int httpStatus, qint64 value)
{
    QueryAnswer a;
    a.outcome = static_cast<Outcome>(qBound(0, outcome, static_cast<int>(Outcome::Retired)));
    a.reason = static_cast<Reason>(qBound(0, reason, static_cast<int>(kLastReason)));
    a.httpStatus = httpStatus;
    a.count = a.isCount() ? value : 0;
    return a;
}
