#pragma once

#include <QString>

#include <optional>

// Where alerts are posted: a webhook URL (its token named as {secret:NAME}, the value kept in
// the secrets file) and the form of the body it takes.
struct AlertTarget
{
    // Generic: one JSON object per change; DingTalk, WeCom: the group-chat robots' text message,
    // one per run.
    enum class Template { Generic, DingTalk, WeCom };

    qint64 targetId = 0;
    qint64 listId = 0; // 0: every list of the session
    Template form = Template::Generic;
    QString url;

    static QString templateName(Template form);
    static std::optional<Template> templateFrom(const QString &name);
};
