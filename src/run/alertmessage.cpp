/*
 * Words alert changes for webhooks, keeping no state of its own. bodies() is where it comes
 * together: the generic template gets one JSON object per change, with values a program can read,
 * while a robot gets a single text built from line(), which in turn joins the texts for before,
 * after and the rule.
 */
#include "run/alertmessage.h"

#include "core/querykind.h"
#include "table/resultmodel.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Failed, and an outcome not listed here, leave the switch for the failed text at the end.
QString answerText(const QueryAnswer &a)
{
    switch (a.outcome) {
    case QueryAnswer::Outcome::Count:
        return QString::number(a.count);
    case QueryAnswer::Outcome::Blocked:
        return ResultModel::stateText(CellState::Blocked);
    case QueryAnswer::Outcome::Retired:
        return ResultModel::stateText(CellState::Retired);
    case QueryAnswer::Outcome::Failed:
        break;
    }
    return ResultModel::stateText(CellState::Failed);
}

// A receiver must expect either type in "after": the number 800 for a count, a string for a
// blocked, retired or failed answer. A double holds whole numbers exactly up to 2^53.
QJsonValue answerValue(const QueryAnswer &a)
{
    if (a.outcome == QueryAnswer::Outcome::Count)
        return QJsonValue(double(a.count));
    return answerText(a);
}

// Robots cut long messages: the lines past this many are counted, not listed.
constexpr int kRobotLines = 30;

} // namespace

QString AlertMessage::defaultSessionName()
{
    return QStringLiteral("默认会话");
}

QString AlertMessage::beforeText(const AlertChange &change)
{
    return change.before ? QString::number(*change.before) : QStringLiteral("-");
}

QString AlertMessage::afterText(const AlertChange &change)
{
    return answerText(change.after);
}

// A threshold of 20 reads "下降超过 20%" when it is a percentage and "下降超过 20" when it is a plain
// count; the other kinds leave the amount out.
QString AlertMessage::ruleText(const AlertRule &rule)
{
    const QString amount
        = QString::number(rule.threshold) + (rule.percent ? QStringLiteral("%") : QString());
    switch (rule.kind) {
    case AlertRule::Kind::Fall:
        return QStringLiteral("下降超过 ") + amount;
    case AlertRule::Kind::Rise:
        return QStringLiteral("上升超过 ") + amount;
    case AlertRule::Kind::Blocked:
        return QStringLiteral("变为被拦截");
    case AlertRule::Kind::Failed:
        return QStringLiteral("变为失败");
    case AlertRule::Kind::Zero:
        break;
    }
    return QStringLiteral("降为 0");
}

// One arg() call fills all five places in a single pass, so a "%2" inside a site's text is not
// filled by a later value.
QString AlertMessage::line(const AlertChange &change)
{
    return QStringLiteral("%1 %2：%3 → %4（%5）")
        .arg(change.site, QueryKinds::title(change.kind), beforeText(change), afterText(change),
            ruleText(change.rule));
}

QList<QByteArray> AlertMessage::bodies(
    AlertTarget::Template form, const Context &context, const QList<AlertChange> &changes)
{
    QList<QByteArray> out;
    // Without this a robot would be sent a message announcing 0 changes.
    if (changes.isEmpty())
        return out;
    if (form == AlertTarget::Template::Generic) {
        for (const AlertChange &c : changes) {
            QJsonObject o;
            o.insert(QStringLiteral("session"), context.session);
            o.insert(QStringLiteral("list"), context.list);
            o.insert(QStringLiteral("group"), context.group);
            o.insert(QStringLiteral("site"), c.site);
            o.insert(QStringLiteral("kind"), c.kind);
            o.insert(QStringLiteral("service"), QueryKinds::title(c.kind));
            // A missing earlier count is sent as null, so the key is there in every object.
            o.insert(QStringLiteral("before"),
                c.before ? QJsonValue(double(*c.before)) : QJsonValue(QJsonValue::Null));
            o.insert(QStringLiteral("after"), answerValue(c.after));
            // The rule's own text(), not the ruleText() wording that a robot's lines use.
            o.insert(QStringLiteral("rule"), c.rule.text());
            o.insert(QStringLiteral("run"), double(c.runId));
            out << QJsonDocument(o).toJson(QJsonDocument::Compact);
        }
        return out;
    }
    // The word "refscope" opens the text: a robot set to take only messages with a keyword can
    // be given that one.
    QString content
        = QStringLiteral("refscope 变化提醒：%1 · %2").arg(context.session, context.list);
    if (!context.group.isEmpty())
        content += QStringLiteral("（%1）").arg(context.group);
    // The full number of changes, also when fewer lines follow.
    content += QStringLiteral("，%1 处变化").arg(changes.size());
    for (int i = 0; i < changes.size() && i < kRobotLines; ++i)
        content += QLatin1Char('\n') + line(changes.at(i));
    // With 34 changes, 30 are listed and this line says that 4 more exist.
    if (changes.size() > kRobotLines)
        content += QStringLiteral("\n……另有 %1 处").arg(changes.size() - kRobotLines);
    QJsonObject text;
    text.insert(QStringLiteral("content"), content);
    QJsonObject o;
    o.insert(QStringLiteral("msgtype"), QStringLiteral("text"));
    o.insert(QStringLiteral("text"), text);
    out << QJsonDocument(o).toJson(QJsonDocument::Compact);
    return out;
}
