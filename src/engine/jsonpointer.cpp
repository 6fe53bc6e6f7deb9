/*
 * Checks and follows JSON pointers. Both public calls go through tokensOf(), so they agree on what
 * a pointer is; resolve() then goes down one level for each token and gives nothing at the first
 * that does not fit. Splitting comes before unescaping, so a "/" written as "~1" does not cut a
 * token.
 */
#include "engine/jsonpointer.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>

namespace {

// The unescaped tokens; nothing for a text that is not a pointer.
std::optional<QStringList> tokensOf(const QString &pointer)
{
    // No tokens is still a valid pointer: it names the whole document.
    if (pointer.isEmpty())
        return QStringList();
    if (!pointer.startsWith(QLatin1Char('/')))
        return std::nullopt;
    QStringList tokens;
    for (const QString &raw : pointer.mid(1).split(QLatin1Char('/'))) {
        QString token;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] != QLatin1Char('~')) {
                token += raw[i];
                continue;
            }
            if (i + 1 >= raw.size()
                || (raw[i + 1] != QLatin1Char('0') && raw[i + 1] != QLatin1Char('1')))
                return std::nullopt;
            // One pass, so "~01" gives "~1" and is not unescaped again to "/".
            token += raw[++i] == QLatin1Char('0') ? QLatin1Char('~') : QLatin1Char('/');
        }
        tokens << token;
    }
    return tokens;
}

std::optional<qsizetype> arrayIndex(const QString &token)
{
    // Nine digits at most, so the index cannot overflow; "0" passes, "01" does not.
    if (token.isEmpty() || token.size() > 9 || (token.size() > 1 && token[0] == QLatin1Char('0')))
        return std::nullopt;
    qsizetype index = 0;
    for (const QChar c : token) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        index = index * 10 + (c.unicode() - '0');
    }
    return index;
}

} // namespace

bool JsonPointer::isValid(const QString &pointer)
{
    return tokensOf(pointer).has_value();
}

std::optional<QJsonValue> JsonPointer::resolve(const QJsonValue &document, const QString &pointer)
{
    const auto tokens = tokensOf(pointer);
    if (!tokens)
        return std::nullopt;
    QJsonValue at = document;
    for (const QString &token : *tokens) {
        // The container decides what a token means: "0" is a key in an object but an index in an
        // array.
        if (at.isObject()) {
            const QJsonObject o = at.toObject();
            const auto it = o.constFind(token);
            if (it == o.constEnd())
                return std::nullopt;
            at = it.value();
        } else if (at.isArray()) {
            const QJsonArray a = at.toArray();
            const auto index = arrayIndex(token);
            if (!index || *index >= a.size())
                return std::nullopt;
            at = a.at(*index);
        } else {
            return std::nullopt;
        }
    }
    return at;
}
