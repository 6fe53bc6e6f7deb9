/*
 * Converts between encodings and their names, and turns bytes into text. decode() asks
 * byteOrderMark() which mark belongs to the encoding it was given, drops it if the bytes begin
 * with it, and then picks the decoder. It does not detect an encoding: Auto is decoded as GBK.
 */
#include "core/textencoding.h"

#include "core/gbk.h"

#include <QStringDecoder>

namespace TextEncodings {

std::optional<TextEncoding> fromName(QStringView name)
{
    // Case and outer spaces do not matter: " UTF8 " gives Utf8.
    const QString n = name.trimmed().toString().toLower();
    if (n == QLatin1String("auto"))
        return TextEncoding::Auto;
    if (n == QLatin1String("gbk"))
        return TextEncoding::Gbk;
    if (n == QLatin1String("utf-8") || n == QLatin1String("utf8"))
        return TextEncoding::Utf8;
    return std::nullopt;
}

QString name(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Auto:
        return QStringLiteral("auto");
    case TextEncoding::Gbk:
        return QStringLiteral("gbk");
    case TextEncoding::Utf8:
        return QStringLiteral("utf-8");
    case TextEncoding::Utf16Le:
        return QStringLiteral("utf-16le");
    case TextEncoding::Utf16Be:
        return QStringLiteral("utf-16be");
    }
    return {};
}

QByteArrayView byteOrderMark(TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Utf8:
        return "\xEF\xBB\xBF";
    case TextEncoding::Utf16Le:
        return "\xFF\xFE";
    case TextEncoding::Utf16Be:
        return "\xFE\xFF";
    case TextEncoding::Auto:
    case TextEncoding::Gbk:
        break;
    }
    // An empty view means there is no mark to look for.
    return {};
}

QString decode(QByteArrayView bytes, TextEncoding encoding)
{
    const QByteArrayView bom = byteOrderMark(encoding);
    // FF FE 61 00 as Utf16Le is cut to 61 00 and gives "a"; the mark of another encoding is not
    // cut here.
    if (!bom.isEmpty() && bytes.startsWith(bom))
        bytes = bytes.sliced(bom.size());
    switch (encoding) {
    case TextEncoding::Utf8:
        return QString::fromUtf8(bytes);
    case TextEncoding::Utf16Le:
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes);
    case TextEncoding::Utf16Be:
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes);
    case TextEncoding::Auto:
    case TextEncoding::Gbk:
        break;
    }
    return Gbk::toUnicode(bytes.toByteArray());
}

} // namespace TextEncodings
