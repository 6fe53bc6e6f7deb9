/*
 * Turns a kind number into display text from its row in the kind table, giving an empty string
 * when the number is no kind.
 */
#include "core/querykind.h"

namespace QueryKinds {

QString title(int k)
{
    return isKind(k) ? QString::fromUtf8(info(k).title) : QString();
}

QString caption(int k, const QString &title)
{
    if (!isKind(k))
        return {};
    const Info &row = info(k);
    if (row.caption)
        return QString::fromUtf8(row.caption);
    QString text = title;
    if (row.capitalise && !text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

} // namespace QueryKinds
