#include "core/gbk.h"
#include "core/textutil.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(TextUtil, ReadDecimalLikeTheStandardReader)
{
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
    EXPECT_EQ(TextUtil::lowerAscii(gbk), QByteArray("abc") + QByteArray("\xC4\x41", 2) + "z");
}

TEST(TextUtil, CompareNoCase)
{
    auto cmp = [](const QByteArray &a, const QByteArray &b) {
        return TextUtil::compareNoCase(a.constData(), a.size(), b.constData(), b.size());
    };
    EXPECT_EQ(cmp("Site.Example", "site.example"), 0);
    EXPECT_LT(cmp("a", "B"), 0);
    EXPECT_LT(cmp("ab", "abc"), 0);
    const QByteArray zhong = Gbk::fromUnicode(QStringLiteral("中"));
    EXPECT_GT(cmp(zhong, "z"), 0);
}

TEST(Gbk, RoundTripAndUtf8)
{
    const QString text = QStringLiteral("找到约 1,230 条结果");
    const QByteArray gbk = Gbk::fromUnicode(text);
    EXPECT_EQ(gbk.left(4), QByteArray("\xD5\xD2\xB5\xBD"));
    EXPECT_EQ(Gbk::toUnicode(gbk), text);
    EXPECT_EQ(Gbk::fromUtf8(text.toUtf8()), gbk);
    EXPECT_TRUE(Gbk::isValidUtf8(text.toUtf8()));
    EXPECT_FALSE(Gbk::isValidUtf8(gbk));
    EXPECT_FALSE(Gbk::isValidUtf8(QByteArray("\xE4\xB8", 2))); // cut short
    EXPECT_FALSE(Gbk::isValidUtf8(QByteArray("\xC0\x80", 2))); // overlong
}

} // namespace
