#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringEncoder>
#include <QStringView>

// The GBK bytes of a site line read as text (a UTF-8 or UTF-16 site file, the batch command's
// sites). A line GBK can hold is simply converted. Otherwise every label of the host that GBK
// cannot hold takes its ASCII form by the IDNA rules (QUrl::toAce, UTS #46), so the site is
// queried, shown and exported by a name that means the same, never with "?" in it. One object
// per thread.
class SiteTextEncoder
{
public:
    SiteTextEncoder();

    // The line in GBK into out. False when the line cannot be a site: a label IDNA rejects, or
    // a character GBK cannot hold outside the host. Such characters are then written as
    // percent-encoded UTF-8 ("%C3%B1"), so out still holds no "?".
    bool encode(QStringView line, QByteArray &out);

    // The Unicode form of a GBK site whose host has labels in ASCII form ("xn--"); empty when it
    // has none, or none that decodes.
    static QString unicodeForm(QByteArrayView siteGbk);

private:
    bool encodeGbk(QStringView text, QByteArray &out);
    void appendPercentEncoded(QStringView text, QByteArray &out);

    QStringEncoder m_gbk;
    QByteArray m_piece;
};
