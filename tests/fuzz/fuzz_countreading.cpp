// Reading the answer of every query kind from any page: never a crash, and a count is never
// negative (a number that does not fit is no count at all).
#include "engine/servicecatalog.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ServiceDefinitions &defs = ServiceDefinitions::builtIn();
    for (int kind = 1; kind <= ServiceCatalog::kKindCount; ++kind) {
        const QueryAnswer answer = ServiceCatalog::readPage(kind, page);
        if (answer.isCount() && answer.count < 0)
            std::abort();
        const auto count = ServiceCatalog::readCount(
            ServiceCatalog::valueText(defs.kind(kind), page), defs.kind(kind).countRemove);
        if (count && *count < 0)
            std::abort();
    }
    return 0;
}
