#pragma once

#include <QByteArray>

#include <array>
#include <cstdint>

// The toolbar page-rank request: Bob Jenkins' 1996 lookup2 hash, a scrambled second pass, the
// request URL and the reading of the reply. Pure computation.
class PageRank
{
public:
    static constexpr uint32_t kHashSeed = 0xE6359A60u;

    static uint32_t hashBytes(const unsigned char *key, uint32_t length, uint32_t seed = kHashSeed);
    // The 80 bytes the second hash runs over: t0 from the first hash, then 19 values each 9
    // less (wrapping), least significant byte first.
    static std::array<unsigned char, 80> spreadBytes(uint32_t firstHash);
    // "6" followed by the unsigned decimal of the second hash.
    static QByteArray pageRankChecksum(const QByteArray &text);
    // http://<host>/tbr?client=navclient-auto&features=Rank:&q=info:<plainText>&ch=<checksum>
    // The checksum is over plainText as it stands; in the URL, bytes a request line cannot
    // carry are percent-encoded (TextUtil::encodeUrlUnsafe), everything else is sent unchanged.
    // A host that names its scheme (ServiceHosts::origin) keeps it.
    static QByteArray requestUrl(const QByteArray &host, const QByteArray &plainText);
    // The value text of a reply: "0" for an empty reply, else the reply without trailing white
    // space and without any "Rank_1:1:".
    static QByteArray readReply(const QByteArray &reply);
};
