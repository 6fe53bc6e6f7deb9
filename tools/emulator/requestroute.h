#pragma once

#include <QByteArray>

// What one request target asks: the query kind and the site, decoded the way the client
// encoded it. Pure parsing.
class RequestRoute
{
public:
    enum class Type { Unknown, Query, BrowserPage };

    // Added to a target by the emulator's 302, so the second request is told from the first.
    static constexpr const char *kRedirectMarker = "&emuhop=1";

    Type type = Type::Unknown;
    // 1 to 13 (never 9) for a query.
    int kind = 0;
    // The decoded, lower-case site text.
    QByteArray site;
    // Kind 6: q after "info:", %-decoded but not lower-cased, and the "ch" parameter. Both
    // empty when missing; hasChecksum tells an empty "ch=" from none.
    QByteArray rankText;
    QByteArray checksum;
    bool hasChecksum = false;
    bool hasInfoPrefix = false;
    // The target carried the redirect marker.
    bool redirected = false;

    static RequestRoute parse(const QByteArray &target);
    // Every %XX (either case) becomes its byte; a "%" without two hex digits stays.
    static QByteArray percentDecode(const QByteArray &text);
    // Drops one leading and one trailing "%22", %-decodes, lower-cases ASCII letters.
    static QByteArray decodeSite(const QByteArray &raw);
};
