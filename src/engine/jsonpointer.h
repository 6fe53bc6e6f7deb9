#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

// An RFC 6901 JSON pointer ("/response/0/page_rank_integer"): "~1" stands for "/" and "~0" for
// "~" inside a token; an array index is "0" or digits without a leading zero.
class JsonPointer
{
public:
    // False for a text that is not a pointer (not empty and not starting with "/", a "~" not
    // followed by 0 or 1).
    static bool isValid(const QString &pointer);
    // The value the pointer names in the document; nothing when it names none.
    static std::optional<QJsonValue> resolve(const QJsonValue &document, const QString &pointer);
};
