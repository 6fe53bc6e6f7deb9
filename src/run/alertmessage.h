#pragma once

#include "store/alertchange.h"
#include "store/alerttarget.h"

#include <QByteArray>
#include <QList>
#include <QString>

// What a webhook of each template is posted for change alerts, in the same words in every
// language (as the result file's cells are): a line per change in a robot's text. A count is a
// number; a cell without one says 失败 or 被拦截, as the table does. The window words its own
// lines (gui/AlertText).
class AlertMessage
{
public:
    struct Context
    {
        QString session; // its name
        QString list; // its name, else its site file's
        QString group;
    };

    // The name an alert gives the default session, which has none of its own.
    static QString defaultSessionName();
    // "1200", "失败", "被拦截", "-" (never read).
    static QString beforeText(const AlertChange &change);
    static QString afterText(const AlertChange &change);
    // The rule in words: "下降超过 20%", "变为被拦截", ...
    static QString ruleText(const AlertRule &rule);
    // "shop.example 百度收录：1200 → 800（下降超过 20%）"
    static QString line(const AlertChange &change);
    // The bodies to post for these changes: the generic template one JSON object per change
    // (session, list, group, site, kind, service, before, after, rule, run); a robot's one text
    // message for them all.
    static QList<QByteArray> bodies(
        AlertTarget::Template form, const Context &context, const QList<AlertChange> &changes);
};
