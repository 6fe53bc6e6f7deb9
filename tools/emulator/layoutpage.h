#pragma once

#include <QByteArray>
#include <QList>

#include <optional>

// Result, no-result and refusal pages in the layouts the real services have served over the
// years (Google in English and Chinese, Baidu web and news, Sogou web and news, Yahoo), each
// a small page of our own that keeps what stands around the count: the markup, the wording,
// the encoding, and script that holds the same words. Asked for by name (the emulator's
// --layout, EmulatorOptions::layout); a layout serves only the kinds of its service.
class LayoutPage
{
public:
    struct Page
    {
        QByteArray body; // encoded as the service sends it
        bool utf8 = true;
    };

    // Every layout's name, in a fixed order ("google-en-2020", "sogou-antispider-2020", ...).
    static QList<QByteArray> names();
    static bool isKnown(const QByteArray &name);
    // The layout's page for a query of the kind, showing count where the layout shows the
    // site's count (some show a fixed small count, the no-result and refusal pages none);
    // nothing when the layout is not one of the kind's service.
    static std::optional<Page> build(
        const QByteArray &name, int kind, const QByteArray &site, qint64 count);
};
