// The page-rank reply, the checksum and the request URL over any text.
#include "engine/pagerank.h"

#include <cstdint>
#include <cstdlib>

namespace {

void require(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    PageRank::readReply(text);

    // "6" and the unsigned decimal of a 32-bit hash.
    const QByteArray checksum = PageRank::pageRankChecksum(text);
    require(checksum.size() >= 2 && checksum.size() <= 11 && checksum[0] == '6');
    bool ok = false;
    checksum.mid(1).toUInt(&ok);
    require(ok);

    // Whatever the site text, the URL stays one line of printable ASCII without a space.
    const QByteArray url = PageRank::requestUrl("toolbar.example", text);
    for (const char c : url)
        require(c > ' ' && c < 0x7F);
    return 0;
}
