// libs: ky_dynamics
// A "LensFlareDB" asset as JSON text: every entry is read the way a lens
// flare reads its own at post-load, and the angle fade is evaluated over
// the whole range of view angles.
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLensFlareEntity.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer db;
    KyJsonReader reader;
    if (!reader.loadFromString(db, text)) return 0;
    std::vector<std::string> names;
    db.getMemberKeys(names);
    for (size_t i = 0; i < names.size() && i < 64; ++i) {
        KyLensFlareEntity::Params params;
        std::vector<KyLensFlareElement> elements;
        KyLensFlareEntity::readEntry(db[names[i]], params, elements);
        if (int(elements.size()) > KyLensFlareEntity::kMaxElements) std::abort();
        for (float c = -1.0f; c <= 1.0f; c += 0.125f) {
            const float fade = KyLensFlareEntity::angleFade(params, c);
            if (std::isfinite(fade) && (fade < 0.0f || fade > 1.0f) && params.cosStart > params.cosEnd) std::abort();
        }
    }
    return 0;
}
