// The count reading of every query kind over any page.
#include "engine/servicecatalog.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray page(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (int kind = 1; kind <= ServiceCatalog::kKindCount; ++kind) {
        ServiceCatalog::countFromPage(kind, page);
        ServiceCatalog::countFromValueText(ServiceCatalog::valueText(kind, page));
    }
    return 0;
}
