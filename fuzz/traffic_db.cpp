// libs: ky_game_pfx
// A "TrafficDB" asset as JSON text: every entry becomes a traffic model set
// the way the traffic entities build theirs, and a vehicle picks its paint
// from it.
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyTrafficModel.h"
#include "KyTrafficModelSet.h"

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
    for (size_t i = 0; i < names.size() && i < 16; ++i) {
        KyTrafficModelSet set(names[i], db[names[i]]);
        if (set.getModels().size() > size_t(KyTrafficModelSet::kMaxRecords)) std::abort();
        KyTrafficModel vehicle;
        vehicle.setModelSet(&set);
        if (vehicle.getColors().size() != set.getModels().size()) std::abort();
        vehicle.setModelSet(nullptr);
    }
    return 0;
}
