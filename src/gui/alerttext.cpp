/*
 * Words a change alert for the window: rule() gives the condition, and line() sets it in brackets
 * after the site, the query's title and the values before and after.
 */
#include "gui/alerttext.h"

#include "core/querykind.h"
#include "run/alertmessage.h"

QString AlertText::rule(const AlertRule &rule)
{
    const QString amount
        = QString::number(rule.threshold) + (rule.percent ? QStringLiteral("%") : QString());
    switch (rule.kind) {
    case AlertRule::Kind::Fall:
        return tr("下降超过 %1").arg(amount);
    case AlertRule::Kind::Rise:
        return tr("上升超过 %1").arg(amount);
    case AlertRule::Kind::Blocked:
        return tr("变为被拦截");
    case AlertRule::Kind::Failed:
        return tr("变为失败");
    case AlertRule::Kind::Zero:
        // Leaves the switch for the last return, so every path returns a text.
        break;
    }
    return tr("降为 0");
}

QString AlertText::line(const AlertChange &change)
{
    // All five texts go in at one pass, so a "%2" within a site's name is not replaced. The title
    // is looked up in the "QueryKinds" context, not in this class's own.
    return tr("%1 %2：%3 → %4（%5）")
        .arg(change.site,
            QCoreApplication::translate(
                "QueryKinds", QueryKinds::title(change.kind).toUtf8().constData()),
            AlertMessage::beforeText(change), AlertMessage::afterText(change), rule(change.rule));
}
