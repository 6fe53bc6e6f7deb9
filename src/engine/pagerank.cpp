/*
 * Builds the request with its checksum and reads the value out of the reply. The checksum hashes
 * "info:" and the text, spreads that hash over 80 bytes and hashes those again; requestUrl() puts
 * it after the encoded text. The arithmetic is fixed: another constant, shift or step order gives
 * other checksums.
 */
#include "engine/pagerank.h"

#include "core/textutil.h"
#include "engine/servicehosts.h"

#include <QStringBuilder>

namespace {

constexpr uint32_t kGolden = 0x9E3779B9u;

// The values are unsigned, so the subtractions wrap. Steps work on what the ones before them left,
// so their order counts.
inline void mix(uint32_t &a, uint32_t &b, uint32_t &c)
{
    a -= b;
    a -= c;
    a ^= (c >> 13);
    b -= c;
    b -= a;
    b ^= (a << 8);
    c -= a;
    c -= b;
    c ^= (b >> 13);
    a -= b;
    a -= c;
    a ^= (c >> 12);
    b -= c;
    b -= a;
    b ^= (a << 16);
    c -= a;
    c -= b;
    c ^= (b >> 5);
    a -= b;
    a -= c;
    a ^= (c >> 3);
    b -= c;
    b -= a;
    b ^= (a << 10);
    c -= a;
    c -= b;
    c ^= (b >> 15);
}

inline uint32_t word(const unsigned char *k)
{
    // Put together from single bytes, least significant first, so the machine's byte order makes
    // no difference; the casts keep a high byte out of an int's sign bit.
    return uint32_t(k[0]) + (uint32_t(k[1]) << 8) + (uint32_t(k[2]) << 16) + (uint32_t(k[3]) << 24);
}

} // namespace

uint32_t PageRank::hashBytes(const unsigned char *key, uint32_t length, uint32_t seed)
{
    uint32_t a = kGolden;
    uint32_t b = kGolden;
    uint32_t c = seed;
    const unsigned char *k = key;
    uint32_t r = length;
    while (r >= 12) {
        a += word(k);
        b += word(k + 4);
        c += word(k + 8);
        mix(a, b, c);
        k += 12;
        r -= 12;
    }
    // The whole length goes in, not what is left: an 80-byte key leaves 8 bytes after six blocks,
    // and they go to a and b.
    c += length;
    // The lowest byte of c carries the length, so key bytes 8 to 10 go one byte higher.
    switch (r) {
    case 11:
        c += uint32_t(k[10]) << 24;
        [[fallthrough]];
    case 10:
        c += uint32_t(k[9]) << 16;
        [[fallthrough]];
    case 9:
        c += uint32_t(k[8]) << 8;
        [[fallthrough]];
    case 8:
        b += uint32_t(k[7]) << 24;
        [[fallthrough]];
    case 7:
        b += uint32_t(k[6]) << 16;
        [[fallthrough]];
    case 6:
        b += uint32_t(k[5]) << 8;
        [[fallthrough]];
    case 5:
        b += k[4];
        [[fallthrough]];
    case 4:
        a += uint32_t(k[3]) << 24;
        [[fallthrough]];
    case 3:
        a += uint32_t(k[2]) << 16;
        [[fallthrough]];
    case 2:
        a += uint32_t(k[1]) << 8;
        [[fallthrough]];
    case 1:
        a += k[0];
        break;
    default:
        break;
    }
    mix(a, b, c);
    return c;
}

std::array<unsigned char, 80> PageRank::spreadBytes(uint32_t firstHash)
{
    // A first hash of 100 gives (9 & 7) | (14 << 2) = 57.
    uint32_t t = ((firstHash % 13) & 7) | ((firstHash / 7) << 2);
    std::array<unsigned char, 80> spread {};
    for (int j = 0; j < 20; ++j) {
        for (int m = 0; m < 4; ++m)
            spread[4 * j + m] = static_cast<unsigned char>((t >> (8 * m)) & 0xFF);
        // From 57, the seventh value is 3 and the eighth wraps to 0xFFFFFFFA.
        t -= 9;
    }
    return spread;
}

QByteArray PageRank::pageRankChecksum(const QByteArray &text)
{
    // The request URL carries the same prefix before its text.
    const QByteArray s = QByteArrayLiteral("info:") + text;
    const uint32_t h1 = hashBytes(
        reinterpret_cast<const unsigned char *>(s.constData()), static_cast<uint32_t>(s.size()));
    const std::array<unsigned char, 80> spread = spreadBytes(h1);
    const uint32_t h2 = hashBytes(spread.data(), static_cast<uint32_t>(spread.size()));
    return QByteArrayLiteral("6") + QByteArray::number(h2);
}

QByteArray PageRank::requestUrl(const QByteArray &host, const QByteArray &plainText)
{
    return ServiceHosts::origin(host)
        + QByteArrayLiteral("/tbr?client=navclient-auto&features=Rank:&q=info:")
        + TextUtil::encodeUrlUnsafe(plainText) + QByteArrayLiteral("&ch=")
        + pageRankChecksum(plainText);
}

QByteArray PageRank::readReply(const QByteArray &reply)
{
    if (reply.isEmpty())
        return QByteArrayLiteral("0");
    qsizetype end = reply.size();
    // Only a reply of no bytes gives "0"; white space alone ends up empty. "Rank_1:1:5" with a
    // line feed gives "5".
    while (end > 0 && (reply[end - 1] == ' ' || (reply[end - 1] >= '\t' && reply[end - 1] <= '\r')))
        --end;
    QByteArray value = reply.left(end);
    value.replace(QByteArrayLiteral("Rank_1:1:"), QByteArray());
    return value;
}
