// libs: ky_assets
// Baked XML assets: any bytes must load or fail cleanly, and a loaded
// document must walk without reading outside its nodes.
#include "KyBinaryDataReader.h"
#include "KyXmlAsset.h"

#include <cstddef>
#include <cstdint>

namespace {
int xmlFuzzWalk(const TiXmlNode* node, int depth) {
    int count = 0;
    for (const TiXmlNode* child = node->FirstChild(); child && depth < 64; child = child->NextSibling()) {
        count += 1 + int(child->ValueStr().size() & 1);
        if (const TiXmlElement* e = child->ToElement())
            for (const TiXmlAttribute* a = e->FirstAttribute(); a; a = a->Next()) count += int(a->ValueStr().size());
        count += xmlFuzzWalk(child, depth + 1);
    }
    return count;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    KyXmlAsset asset;
    KyBinaryDataReader reader(data, int32_t(size));
    if (asset.load(reader)) xmlFuzzWalk(&asset.getDocument(), 0);
    return 0;
}
