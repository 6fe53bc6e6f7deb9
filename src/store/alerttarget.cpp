/*
 * Turns a webhook body form into its stored-style name and back.
 */
#include "store/alerttarget.h"

QString AlertTarget::templateName(Template form)
{
    switch (form) {
    case Template::Generic:
        break;
    case Template::DingTalk:
        return QStringLiteral("dingtalk");
    case Template::WeCom:
        return QStringLiteral("wecom");
    }
    return QStringLiteral("generic");
}

std::optional<AlertTarget::Template> AlertTarget::templateFrom(const QString &name)
{
    // Compares with templateName's own output, so "DingTalk" finds dingtalk; an unknown name gives
    // nothing rather than Generic.
    for (const Template form : {Template::Generic, Template::DingTalk, Template::WeCom}) {
        if (name.compare(templateName(form), Qt::CaseInsensitive) == 0)
            return form;
    }
    return std::nullopt;
}
