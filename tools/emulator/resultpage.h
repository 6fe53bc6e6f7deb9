#pragma once

#include <QByteArray>

// The result pages of the emulated services, in the shape and encoding the client reads.
class ResultPage
{
public:
    // Kinds 3, 8, 12 and 13 always, kinds 1, 2 and 7 when the site's byte length is odd.
    static bool isUtf8(int kind, const QByteArray &site);
    // What the count block of a page shows.
    enum class Shape {
        Count, // the count between the kind's markers
        NoMarkers, // a page whose layout changed: no marker, no no-result text
        NoResult, // the kind's no-result text
        Verification, // the kind's verification page (its block marker)
        Unterminated, // the start marker and digits, and the page ends there
        NewLayout, // the count only as <span class="count-v2">N</span>, as after a redesign
    };
    // The encoded page of the kind (1 to 13, not 6 or 9) for the site. Every shape holds the
    // probe texts of kinds 1, 2 and 7, so a GBK page is still read as GBK.
    static QByteArray build(int kind, const QByteArray &site, qint64 count, Shape shape);
    // Where a redirect to a verification path ends (UTF-8).
    static QByteArray verificationPage();
    // The page behind a result cell opened in the browser (GBK).
    static QByteArray browserPage(const QByteArray &site);
    // Thousands separated by ",": 1234567 gives "1,234,567".
    static QByteArray groupDigits(qint64 value);
    static QByteArray contentType(bool utf8);
};
