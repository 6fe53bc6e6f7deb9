#include "core/encodingdetector.h"
#include "core/gbk.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

namespace {

QByteArray gbk(const QString &text)
{
    return Gbk::fromUnicode(text);
}

QByteArray utf16(const QString &text, QStringConverter::Encoding e)
{
    return QStringEncoder(e, QStringConverter::Flag::WriteBom).encode(text);
}

TEST(EncodingDetector, DecidesOverTheWholeFile)
{
    const struct
    {
        const char *name;
        QByteArray bytes;
        TextEncoding choice;
        TextEncoding expected;
    } cases[] = {
        {"empty", "", TextEncoding::Auto, TextEncoding::Gbk},
        {"ASCII", "a.example\r\nb.example\r\n", TextEncoding::Auto, TextEncoding::Gbk},
        // GBK whose bytes are valid UTF-8: "½.com", "¡.cn", "Сģ.com" in UTF-8.
        {"陆 隆 in GBK", QByteArray::fromHex("c2bd2e636f6d0d0ac2a12e636e"), TextEncoding::Auto,
            TextEncoding::Gbk},
        {"小模 in GBK", gbk(QStringLiteral("小模.com")), TextEncoding::Auto, TextEncoding::Gbk},
        {"GBK not UTF-8", gbk(QStringLiteral("中文.com")), TextEncoding::Auto, TextEncoding::Gbk},
        {"中文 in UTF-8", QStringLiteral("中文.com").toUtf8(), TextEncoding::Auto,
            TextEncoding::Utf8},
        {"Hebrew in UTF-8", QStringLiteral("www.ישראל").toUtf8(), TextEncoding::Auto,
            TextEncoding::Utf8},
        // Read as GBK, "é" is the common 茅 and "ü" is 眉: Latin words decide for UTF-8,
        // a lone one (or one beside hanzi-like marks) stays GBK.
        {"Latin words in UTF-8", QStringLiteral("café.fr\nmünchen.de\n").toUtf8(),
            TextEncoding::Auto, TextEncoding::Utf8},
        {"é in a word in UTF-8", QStringLiteral("café.example").toUtf8(), TextEncoding::Auto,
            TextEncoding::Utf8},
        {"ñ ß ø in UTF-8", QStringLiteral("ñandú.es\nstraße.de\nkøbenhavn.dk").toUtf8(),
            TextEncoding::Auto, TextEncoding::Utf8},
        {"é alone in UTF-8", QStringLiteral("é.example").toUtf8(), TextEncoding::Auto,
            TextEncoding::Gbk},
        {"茅 alone in GBK", gbk(QStringLiteral("茅.com")), TextEncoding::Auto, TextEncoding::Gbk},
        // 茅台 in GBK is "é" and a combining mark in UTF-8: no Latin word.
        {"茅台 in GBK", gbk(QStringLiteral("茅台.com")), TextEncoding::Auto, TextEncoding::Gbk},
        {"Latin word then Cyrillic-like GBK",
            QStringLiteral("café.fr\n").toUtf8() + gbk(QStringLiteral("小模.com")),
            TextEncoding::Auto, TextEncoding::Gbk},
        // One line decides for the whole file.
        {"é and 中文 in UTF-8", QStringLiteral("café.example\n中文.com").toUtf8(),
            TextEncoding::Auto, TextEncoding::Utf8},
        {"UTF-8 then a GBK byte", QStringLiteral("中文.com\n").toUtf8() + gbk(QStringLiteral("中")),
            TextEncoding::Auto, TextEncoding::Gbk},
        // Outside GB2312 in GBK, but a control character in UTF-8 (U+0080).
        {"UTF-8 control", QByteArray::fromHex("c2802e636f6d"), TextEncoding::Auto,
            TextEncoding::Gbk},
        {"UTF-8 private use", QByteArray::fromHex("ee80802e636f6d"), TextEncoding::Auto,
            TextEncoding::Gbk},
        {"cut in a character", QStringLiteral("中文").toUtf8().chopped(1), TextEncoding::Auto,
            TextEncoding::Gbk},
        {"overlong UTF-8", QByteArray::fromHex("c0ae2e636f6d"), TextEncoding::Auto,
            TextEncoding::Gbk},
        {"UTF-8 BOM", "\xEF\xBB\xBF" + gbk(QStringLiteral("中")), TextEncoding::Auto,
            TextEncoding::Utf8},
        {"UTF-16 LE BOM", utf16(QStringLiteral("中文.com"), QStringConverter::Utf16LE),
            TextEncoding::Auto, TextEncoding::Utf16Le},
        {"UTF-16 BE BOM", utf16(QStringLiteral("中文.com"), QStringConverter::Utf16BE),
            TextEncoding::Auto, TextEncoding::Utf16Be},
        // A choice overrides the guess, a byte-order mark overrides the choice.
        {"GBK chosen", QStringLiteral("中文.com").toUtf8(), TextEncoding::Gbk, TextEncoding::Gbk},
        {"UTF-8 chosen", gbk(QStringLiteral("中文.com")), TextEncoding::Utf8, TextEncoding::Utf8},
        {"BOM over the choice", utf16(QStringLiteral("a.com"), QStringConverter::Utf16BE),
            TextEncoding::Gbk, TextEncoding::Utf16Be},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(EncodingDetector::detect(c.bytes, c.choice), c.expected);
        // Fed a byte at a time, the same answer: nothing depends on where a read ends.
        EncodingDetector bytewise(c.choice);
        for (const char b : c.bytes)
            bytewise.feed(&b, 1);
        EXPECT_EQ(bytewise.result(), c.expected);
    }
}

TEST(EncodingDetector, ByteOrderMarkLength)
{
    EXPECT_EQ(EncodingDetector(TextEncoding::Auto).byteOrderMarkLength(), 0);
    const struct
    {
        QByteArray bytes;
        qsizetype length;
    } cases[] = {{"\xEF\xBB\xBF"
                  "a",
                     3},
        {"\xFF\xFE"
         "a",
            2},
        {"\xFE\xFF", 2}, {"\xEF\xBB", 0}, {"a\xEF\xBB\xBF", 0}};
    for (const auto &c : cases) {
        EncodingDetector d;
        d.feed(c.bytes);
        EXPECT_EQ(d.byteOrderMarkLength(), c.length) << c.bytes.toHex().constData();
    }
}

} // namespace
