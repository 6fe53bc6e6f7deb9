#include "engine/pagerank.h"

#include <QList>
#include <QStringBuilder>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

// Bob Jenkins' lookup2 hash() as published (1996), transcribed on its own so the engine's
// version is checked against the published one rather than against itself.
typedef uint32_t ub4;
typedef unsigned char ub1;

#define mix(a, b, c)                                                                               \
    {                                                                                              \
        a -= b;                                                                                    \
        a -= c;                                                                                    \
        a ^= (c >> 13);                                                                            \
        b -= c;                                                                                    \
        b -= a;                                                                                    \
        b ^= (a << 8);                                                                             \
        c -= a;                                                                                    \
        c -= b;                                                                                    \
        c ^= (b >> 13);                                                                            \
        a -= b;                                                                                    \
        a -= c;                                                                                    \
        a ^= (c >> 12);                                                                            \
        b -= c;                                                                                    \
        b -= a;                                                                                    \
        b ^= (a << 16);                                                                            \
        c -= a;                                                                                    \
        c -= b;                                                                                    \
        c ^= (b >> 5);                                                                             \
        a -= b;                                                                                    \
        a -= c;                                                                                    \
        a ^= (c >> 3);                                                                             \
        b -= c;                                                                                    \
        b -= a;                                                                                    \
        b ^= (a << 10);                                                                            \
        c -= a;                                                                                    \
        c -= b;                                                                                    \
        c ^= (b >> 15);                                                                            \
    }

ub4 hash(const ub1 *k, ub4 length, ub4 initval)
{
    ub4 a, b, c, len;

    len = length;
    a = b = 0x9e3779b9;
    c = initval;

    while (len >= 12) {
        a += (k[0] + ((ub4)k[1] << 8) + ((ub4)k[2] << 16) + ((ub4)k[3] << 24));
        b += (k[4] + ((ub4)k[5] << 8) + ((ub4)k[6] << 16) + ((ub4)k[7] << 24));
        c += (k[8] + ((ub4)k[9] << 8) + ((ub4)k[10] << 16) + ((ub4)k[11] << 24));
        mix(a, b, c);
        k += 12;
        len -= 12;
    }

    c += length;
    switch (len) {
    case 11:
        c += ((ub4)k[10] << 24);
        [[fallthrough]];
    case 10:
        c += ((ub4)k[9] << 16);
        [[fallthrough]];
    case 9:
        c += ((ub4)k[8] << 8);
        [[fallthrough]];
    case 8:
        b += ((ub4)k[7] << 24);
        [[fallthrough]];
    case 7:
        b += ((ub4)k[6] << 16);
        [[fallthrough]];
    case 6:
        b += ((ub4)k[5] << 8);
        [[fallthrough]];
    case 5:
        b += k[4];
        [[fallthrough]];
    case 4:
        a += ((ub4)k[3] << 24);
        [[fallthrough]];
    case 3:
        a += ((ub4)k[2] << 16);
        [[fallthrough]];
    case 2:
        a += ((ub4)k[1] << 8);
        [[fallthrough]];
    case 1:
        a += k[0];
    }
    mix(a, b, c);
    return c;
}

// mix() run backwards: from the registers it produced to the ones it was given.
void unmix(ub4 &a, ub4 &b, ub4 &c)
{
    c = (c ^ (b >> 15)) + a + b;
    b = (b ^ (a << 10)) + c + a;
    a = (a ^ (c >> 3)) + b + c;
    c = (c ^ (b >> 5)) + a + b;
    b = (b ^ (a << 16)) + c + a;
    a = (a ^ (c >> 12)) + b + c;
    c = (c ^ (b >> 13)) + a + b;
    b = (b ^ (a << 8)) + c + a;
    a = (a ^ (c >> 13)) + b + c;
}

void appendWord(QByteArray &key, ub4 w)
{
    for (int m = 0; m < 4; ++m)
        key.append(char(w >> (8 * m)));
}

// A 19-byte text whose key "info:" + text hashes to h1 with the seed 0xE6359A60. The key has
// two full blocks and no remainder, so the last mix only adds the length 24 to c: undo that
// mix, take the length away, undo the second block's mix and solve for its bytes.
QByteArray textWithFirstHash(ub4 h1)
{
    QByteArray key = "info:abcdefg";
    const auto *k = reinterpret_cast<const ub1 *>(key.constData());
    ub4 a = 0x9e3779b9 + (k[0] + ((ub4)k[1] << 8) + ((ub4)k[2] << 16) + ((ub4)k[3] << 24));
    ub4 b = 0x9e3779b9 + (k[4] + ((ub4)k[5] << 8) + ((ub4)k[6] << 16) + ((ub4)k[7] << 24));
    ub4 c = 0xE6359A60u + (k[8] + ((ub4)k[9] << 8) + ((ub4)k[10] << 16) + ((ub4)k[11] << 24));
    mix(a, b, c);
    ub4 x = 0, y = 0, z = h1;
    unmix(x, y, z);
    z -= 24;
    unmix(x, y, z);
    appendWord(key, x - a);
    appendWord(key, y - b);
    appendWord(key, z - c);
    return key.mid(5);
}

#undef mix

constexpr ub4 kSeed = 0xE6359A60u;

uint32_t hashText(const QByteArray &bytes)
{
    return hash(reinterpret_cast<const ub1 *>(bytes.constData()), ub4(bytes.size()), kSeed);
}

// The checksum written out step by step from the transcription.
QByteArray checksumOf(const QByteArray &text)
{
    const uint32_t h1 = hashText(QByteArray("info:") + text);
    uint32_t t = ((h1 % 13) & 7) | ((h1 / 7) << 2);
    ub1 bytes[80];
    for (int j = 0; j < 20; ++j, t -= 9) {
        bytes[4 * j] = ub1(t);
        bytes[4 * j + 1] = ub1(t >> 8);
        bytes[4 * j + 2] = ub1(t >> 16);
        bytes[4 * j + 3] = ub1(t >> 24);
    }
    return "6" + QByteArray::number(hash(bytes, 80, kSeed));
}

uint32_t engineHash(const QByteArray &bytes)
{
    return PageRank::hashBytes(
        reinterpret_cast<const unsigned char *>(bytes.constData()), uint32_t(bytes.size()));
}

uint32_t firstTerm(const std::array<unsigned char, 80> &spread)
{
    return uint32_t(spread[0]) | uint32_t(spread[1]) << 8 | uint32_t(spread[2]) << 16
        | uint32_t(spread[3]) << 24;
}

TEST(PageRank, WorkedExamples)
{
    EXPECT_EQ(engineHash("info:abc"), 0x94618EE3u);
    EXPECT_EQ(PageRank::pageRankChecksum("abc"), QByteArray("655950860"));
    EXPECT_EQ(engineHash("info:a"), 0xFA85CD0Eu);
    EXPECT_EQ(PageRank::pageRankChecksum("a"), QByteArray("63314522136"));

    const std::array<unsigned char, 80> spread = PageRank::spreadBytes(0x94618EE3u);
    EXPECT_EQ(firstTerm(spread), 1422526599u);
    const unsigned char head[] = {135, 8, 202, 84, 126, 8, 202, 84};
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(spread[i], head[i]) << "byte " << i;
    // t19 = 1422526428 = 0x54CA07DC
    const unsigned char tail[] = {0xDC, 0x07, 0xCA, 0x54};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(spread[76 + i], tail[i]) << "byte " << 76 + i;
    EXPECT_EQ(PageRank::hashBytes(spread.data(), 80), 55950860u);
}

TEST(PageRank, HashMatchesPublishedLookup2)
{
    // Bytes from 0 to 255, so the values 0x80 and above are hashed as well.
    std::vector<unsigned char> key(100);
    for (size_t i = 0; i < key.size(); ++i)
        key[i] = static_cast<unsigned char>(i * 73 + 129);
    for (uint32_t n :
        {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 23u, 24u, 35u, 80u, 100u}) {
        EXPECT_EQ(PageRank::hashBytes(key.data(), n), hash(key.data(), n, kSeed)) << n;
        EXPECT_EQ(PageRank::hashBytes(key.data(), n, 0u), hash(key.data(), n, 0u)) << n;
    }
}

TEST(PageRank, BytesAboveTheAsciiRangeAreUnsigned)
{
    // 0xB0 must enter as 176: as a signed char it would subtract from the register instead.
    const QByteArray gbk("\xB0\xA1\xC4\xE3\xFF\x80", 6);
    for (int n = 1; n <= gbk.size(); ++n) {
        const QByteArray key = QByteArray("info:") + gbk.left(n);
        EXPECT_EQ(engineHash(key), hashText(key)) << n;
        EXPECT_EQ(PageRank::pageRankChecksum(gbk.left(n)), checksumOf(gbk.left(n))) << n;
    }
}

TEST(PageRank, ChecksumOfEveryRemainder)
{
    // "info:" plus 0 to 19 characters: first-hash keys of 5 to 24 bytes, every remainder.
    const QByteArray letters = "abcdefghijklmnopqrs";
    for (int n = 0; n <= letters.size(); ++n)
        EXPECT_EQ(PageRank::pageRankChecksum(letters.left(n)), checksumOf(letters.left(n))) << n;
    EXPECT_EQ(PageRank::pageRankChecksum("www.example.com/path?q=1"),
        checksumOf("www.example.com/path?q=1"));
}

TEST(PageRank, SmallFirstTermWrapsBelowZero)
{
    // t0 < 171 needs a first hash below 301: about one text in fourteen million. Rather than
    // hash that many, the texts are solved for (textWithFirstHash) and then checked.
    for (const ub4 wanted : {0u, 100u, 294u}) {
        const QByteArray text = textWithFirstHash(wanted);
        ASSERT_EQ(text.size(), 19);
        const QByteArray key = QByteArray("info:") + text;
        ASSERT_EQ(hashText(key), wanted);
        EXPECT_EQ(engineHash(key), wanted);

        const std::array<unsigned char, 80> spread = PageRank::spreadBytes(wanted);
        const uint32_t t0 = firstTerm(spread);
        EXPECT_LT(t0, 171u);
        const uint32_t t19 = uint32_t(spread[76]) | uint32_t(spread[77]) << 8
            | uint32_t(spread[78]) << 16 | uint32_t(spread[79]) << 24;
        EXPECT_EQ(t19, t0 - 171u);
        EXPECT_GT(t19, 0xFFFFFF00u);
        EXPECT_EQ(PageRank::pageRankChecksum(text), checksumOf(text)) << wanted;
    }
}

TEST(PageRank, ReadReply)
{
    const struct
    {
        QByteArray reply;
        QByteArray value;
    } cases[] = {
        {"Rank_1:1:0", "0"},
        {"Rank_1:1:10\r\n", "10"},
        {"Rank_1:1:10 \t\r\n\r\n", "10"},
        {"", "0"},
        {"<html>Error 403</html>\r\n\r\n", "<html>Error 403</html>"},
        {"  7 \n", "  7"},
        {"Rank_1:1:3Rank_1:1:", "3"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PageRank::readReply(c.reply), c.value) << c.reply.constData();
}

TEST(PageRank, RequestUrl)
{
    EXPECT_EQ(PageRank::requestUrl("127.0.0.1:8080", "abc"),
        QByteArray("http://127.0.0.1:8080/tbr?client=navclient-auto&features=Rank:"
                   "&q=info:abc&ch=655950860"));
    // "&" and "." go as they are; bytes a request line cannot carry are percent-encoded in the
    // URL while the checksum is over the text itself.
    const QByteArray site("a b&c.d\xB0\xA1%+", 11);
    EXPECT_EQ(PageRank::requestUrl("127.0.0.1:8080", site),
        QByteArray("http://127.0.0.1:8080/tbr?client=navclient-auto&features=Rank:"
                   "&q=info:a%20b&c.d%B0%A1%+&ch=")
            + checksumOf(site));
}

} // namespace
