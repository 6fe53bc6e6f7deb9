/*
 * Pins down the byte-level text helpers and the GBK and UTF-8 conversions, mostly with tables of
 * inputs and expected results. The tables run in loops that stream the input into the failure
 * message, so a failing row can be told from its neighbours. Some expected GBK values are hex
 * bytes and others come from Gbk::fromUnicode; the hex ones tie the conversions to the real
 * encoding, while the others only show that two paths agree.
 */
#include "core/gbk.h"
#include "core/textutil.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TextUtil, ReadDecimalLikeTheStandardReader)
{
    // Leading blanks and one sign are accepted, then digits count up to the first other character.
    // With no digit in that place the result is 0, so the blank after the sign makes "- 3" give 0.
    // Values beyond 32 bits stop at the limit instead of wrapping: 99999999999 reads as
    // 2147483647.
    const struct
    {
        const char *text;
        int32_t expected;
    } cases[] = {
        {"", 0},
        {"  42abc", 42},
        {"\t-7", -7},
        {"+15", 15},
        {"1.2", 1},
        {"x12", 0},
        {"- 3", 0},
        {"0009", 9},
        {"99999999999", std::numeric_limits<int32_t>::max()},
        {"-99999999999", std::numeric_limits<int32_t>::min()},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextUtil::readDecimal(QByteArray(c.text)), c.expected) << c.text;
}

TEST(TextUtil, LowerAsciiLeavesDoubleByteCharactersAlone)
{
    // 0xC4 0x41 is one GBK character whose trail byte looks like "A".
    const QByteArray gbk = QByteArray("ABC") + QByteArray("\xC4\x41", 2) + QByteArray("Z");
    // Lowering byte by byte would turn 0x41 into 0x61 and so change the character. The final "Z"
    // shows that the scan is back in step after the pair.
    EXPECT_EQ(TextUtil::lowerAscii(gbk), QByteArray("abc") + QByteArray("\xC4\x41", 2) + "z");
}

TEST(TextUtil, CompareNoCase)
{
    auto cmp = [](const QByteArray &a, const QByteArray &b) {
        return TextUtil::compareNoCase(a.constData(), a.size(), b.constData(), b.size());
    };
    EXPECT_EQ(cmp("Site.Example", "site.example"), 0);
    // As raw bytes "B" (0x42) sorts before "a" (0x61), so this holds only if case is folded before
    // ordering.
    EXPECT_LT(cmp("a", "B"), 0);
    EXPECT_LT(cmp("ab", "abc"), 0);
    const QByteArray zhong = Gbk::fromUnicode(QStringLiteral("中"));
    // GBK lead bytes are 0x81 or higher. They must compare as unsigned, since as signed chars they
    // would be negative and sort before "z".
    EXPECT_GT(cmp(zhong, "z"), 0);
}

TEST(TextUtil, FieldOfBytesAndOfText)
{
    // An index outside the fields, negative ones included, gives the same empty result as an empty
    // field: in "a,bc,,d" both 2 and 4 yield "". Callers cannot tell the two apart.
    const struct
    {
        const char *text;
        int index;
        const char *field;
    } cases[] = {
        {"a,bc,,d", 0, "a"},
        {"a,bc,,d", 1, "bc"},
        {"a,bc,,d", 2, ""},
        {"a,bc,,d", 3, "d"},
        {"a,bc,,d", 4, ""},
        {"a,bc,,d", 9, ""},
        {"a,bc,,d", -1, ""},
        {"", 0, ""},
        {"", 1, ""},
        {"abc", 0, "abc"},
        {"a,", 1, ""},
        {",a", 0, ""},
        {",a", 1, "a"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TextUtil::field(QByteArray(c.text), ',', c.index), QByteArray(c.field))
            << c.text << " " << c.index;
        EXPECT_EQ(TextUtil::field(QString::fromUtf8(c.text), QLatin1Char(','), c.index),
            QString::fromUtf8(c.field))
            << c.text << " " << c.index;
    }
    const QString items = QStringLiteral("不过滤,百度反链,PR");
    EXPECT_EQ(TextUtil::field(items, QLatin1Char(','), 1), QStringLiteral("百度反链"));
    // Splitting raw GBK at a comma works because trail bytes start at 0x40, above the comma's
    // 0x2C.
    EXPECT_EQ(TextUtil::field(Gbk::fromUnicode(items), ',', 1),
        Gbk::fromUnicode(QStringLiteral("百度反链")));
}

TEST(TextUtil, TextBetween)
{
    // The search for the end marker starts just past the start marker. In "aba" the start uses
    // "ab" and leaves "a", so no end is found; in "abba" the end follows at once and the part is
    // empty. A missing marker, an empty marker and an empty part all give the same empty result.
    const struct
    {
        const char *text;
        const char *start;
        const char *end;
        const char *part;
    } cases[] = {
        {"x<a>12</a>y", "<a>", "</a>", "12"},
        {"x12</a>y", "<a>", "</a>", ""}, // start missing
        {"x<a>12", "<a>", "</a>", ""}, // end missing
        {"x<a>", "<a>", "</a>", ""}, // start at the very end
        {"<a>1</a>2</a>", "<a>", "</a>", "1"}, // first end after the start
        {"</a><a>12</a>", "<a>", "</a>", "12"}, // an end before the start does not count
        {"<a>1</a><a>2</a>", "<a>", "</a>", "1"},
        {"<a></a>", "<a>", "</a>", ""},
        {"aba", "ab", "ba", ""}, // the end may not overlap the start
        {"abba", "ab", "ba", ""},
        {"ab-ba", "ab", "ba", "-"},
        {"x<a>12</a>", "", "</a>", ""}, // empty markers
        {"x<a>12</a>", "<a>", "", ""},
        {"", "<a>", "</a>", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TextUtil::textBetween(c.text, c.start, c.end), QByteArray(c.part))
            << c.text << " " << c.start << " " << c.end;
}

TEST(Gbk, FromUtf8)
{
    // A character without a GBK code becomes one "?" however many bytes it took, so the four bytes
    // of U+1F600 shrink to a single mark.
    const struct
    {
        QByteArray utf8;
        QByteArray gbk;
    } cases[] = {
        {"plain ascii", "plain ascii"}, {"", ""},
        {QByteArray("找到"), QByteArray("\xD5\xD2\xB5\xBD")},
        {QStringLiteral("找到约 12 条").toUtf8(), Gbk::fromUnicode(QStringLiteral("找到约 12 条"))},
        // U+1F600 and U+AC00 have no GBK code.
        {QByteArray("a\xF0\x9F\x98\x80z"), "a?z"}, {QByteArray("\xEA\xB0\x80"), "?"},
        {QByteArray("a\xFFz"), "a?z"}, // not UTF-8 at all
    };
    for (const auto &c : cases)
        EXPECT_EQ(Gbk::fromUtf8(c.utf8), c.gbk) << c.utf8.toHex().constData();
}

TEST(Gbk, RoundTripAndUtf8)
{
    const QString text = QStringLiteral("找到约 1,230 条结果");
    const QByteArray gbk = Gbk::fromUnicode(text);
    EXPECT_EQ(gbk.left(4), QByteArray("\xD5\xD2\xB5\xBD"));
    EXPECT_EQ(Gbk::toUnicode(gbk), text);
    EXPECT_EQ(Gbk::fromUtf8(text.toUtf8()), gbk);
    EXPECT_TRUE(Gbk::isValidUtf8(text.toUtf8()));
    // 0xD5 opens a two-byte UTF-8 sequence, but the 0xD2 after it is no continuation byte (0x80 to
    // 0xBF).
    EXPECT_FALSE(Gbk::isValidUtf8(gbk));
    EXPECT_FALSE(Gbk::isValidUtf8(QByteArray("\xE4\xB8", 2))); // cut short
    EXPECT_FALSE(Gbk::isValidUtf8(QByteArray("\xC0\x80", 2))); // overlong
}

} // namespace
