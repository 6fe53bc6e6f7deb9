#pragma once

#include <QByteArray>

// The result pages of the emulated services, in the shape and encoding the client reads.
class ResultPage
{
public:
    // Kinds 3, 8, 12 and 13 always, kinds 1, 2 and 7 when the site's byte length is odd.
    static bool isUtf8(int kind, const QByteArray &site);
    // The encoded page of the kind (1 to 13, not 6 or 9) for the site, showing count. Without
    // markers the count block is a "no results" sentence that still holds the probe texts of
    // kinds 1, 2 and 7, so a GBK page is still read as GBK.
    static QByteArray build(int kind, const QByteArray &site, int count, bool markers);
    // The page behind a result cell opened in the browser (GBK).
    static QByteArray browserPage(const QByteArray &site);
    // Thousands separated by ",": 1234567 gives "1,234,567".
    static QByteArray groupDigits(int value);
    static QByteArray contentType(bool utf8);
};
