/*
 * Converts a site line to GBK and turns ASCII host labels back into Unicode for display. encode
 * first tries the whole line; when that fails it cuts the line into scheme, host and rest and
 * picks a form for each host label separately. unicodeForm walks the host in the same way in the
 * other direction. m_gbk and m_piece are reused between calls, so one object cannot serve two
 * threads at once.
 */
#include "table/sitetextencoder.h"

#include "core/gbk.h"

#include <QUrl>

namespace {

bool isLabelSeparator(QChar c)
{
    // The full stops IDNA reads as dots: ".", "。", "．", "｡".
    return c == u'.' || c == u'\u3002' || c == u'\uFF0E' || c == u'\uFF61';
}

bool isHostEnd(QChar c)
{
    return c == u'/' || c == u'?' || c == u'#' || c == u':' || c == u'\\';
}

// Where the host starts: after "http://" or "https://" when the line starts with one.
qsizetype hostStart(QStringView line)
{
    for (const QLatin1StringView scheme :
        {QLatin1StringView("http://"), QLatin1StringView("https://")}) {
        if (line.startsWith(scheme, Qt::CaseInsensitive))
            return scheme.size();
    }
    return 0;
}

qsizetype hostEnd(QStringView line, qsizetype from)
{
    qsizetype i = from;
    while (i < line.size() && !isHostEnd(line[i]))
        ++i;
    return i;
}

} // namespace

SiteTextEncoder::SiteTextEncoder()
    : m_gbk("GBK")
{ }

bool SiteTextEncoder::encodeGbk(QStringView text, QByteArray &out)
{
    // The encoder writes "?" for what GBK cannot hold (0x3F is never half of a double-byte
    // character), and its error flag stays set after the first such character, reset or not.
    out = m_gbk.encode(text);
    return out.count('?') == text.count(u'?');
}

void SiteTextEncoder::appendPercentEncoded(QStringView text, QByteArray &out)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    for (qsizetype i = 0; i < text.size();) {
        // A surrogate pair goes through as one character, since neither half converts alone.
        const qsizetype n = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QStringView ch = text.sliced(i, n);
        if (encodeGbk(ch, m_piece)) {
            out += m_piece;
        } else {
            for (const char byte : ch.toUtf8()) {
                // Unsigned, because a negative char would give a negative index into hex: 0xC3
                // gives 12 and 3, so "%C3".
                const auto b = static_cast<unsigned char>(byte);
                out += '%';
                out += hex[b >> 4];
                out += hex[b & 0xF];
            }
        }
        i += n;
    }
}

bool SiteTextEncoder::encode(QStringView line, QByteArray &out)
{
    if (encodeGbk(line, out))
        return true;

    const QStringView site = line.trimmed();
    const qsizetype start = hostStart(site);
    const qsizetype end = hostEnd(site, start);
    bool valid = true;
    out.clear();
    out += site.first(start).toLatin1();
    qsizetype from = start;
    // The pass at i == end closes the last label, which has no separator after it.
    for (qsizetype i = start; i <= end; ++i) {
        if (i < end && !isLabelSeparator(site[i]))
            continue;
        const QStringView label = site.sliced(from, i - from);
        // Labels GBK can hold stay as they are beside converted ones: "ñ.中国" becomes "xn--ida.中国".
        // An empty label also passes here, so doubled dots survive.
        if (encodeGbk(label, m_piece)) {
            out += m_piece;
        } else if (const QByteArray ace = QUrl::toAce(label.toString()); !ace.isEmpty()) {
            out += ace;
        } else {
            valid = false;
            appendPercentEncoded(label, out);
        }
        // Whichever full stop ended the label, an ASCII dot is written.
        if (i < end)
            out += '.';
        from = i + 1;
    }
    const QStringView rest = site.sliced(end);
    if (encodeGbk(rest, m_piece)) {
        out += m_piece;
    } else {
        valid = false;
        appendPercentEncoded(rest, out);
    }
    return valid;
}

QString SiteTextEncoder::unicodeForm(QByteArrayView siteGbk)
{
    if (!siteGbk.contains(QByteArrayView("xn--")))
        return {};
    const QString site = Gbk::toUnicode(siteGbk.toByteArray());
    const qsizetype start = hostStart(site);
    const qsizetype end = hostEnd(site, start);
    QString out = site.first(start);
    bool changed = false;
    qsizetype from = start;
    for (qsizetype i = start; i <= end; ++i) {
        if (i < end && site[i] != u'.')
            continue;
        const QString label = site.sliced(from, i - from);
        if (label.startsWith(QLatin1StringView("xn--"), Qt::CaseInsensitive)) {
            // Every label decodes, whatever its top-level domain: the tooltip shows what the user
            // wrote, where a browser would guard against look-alike names.
            const QString decoded = QUrl::fromAce(label.toLatin1(), QUrl::IgnoreIDNWhitelist);
            // A label that decodes to itself, letter case aside, does not count; with no other
            // change the result is empty.
            changed = changed || decoded.compare(label, Qt::CaseInsensitive) != 0;
            out += decoded;
        } else {
            out += label;
        }
        if (i < end)
            out += u'.';
        from = i + 1;
    }
    if (!changed)
        return {};
    return out + site.sliced(end);
}
