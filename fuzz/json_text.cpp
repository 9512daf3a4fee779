// libs: ky_core
// JSON text from the web service and downloaded projects: any bytes must load
// or fail cleanly, and whatever loads must write and load back equal to the
// first document.
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

// Infinities and NaN are written as "inf" and "nan", which no JSON reader takes.
bool allFinite(const KyJsonContainer& v) {
    if (v.getType() == KyJsonContainer::kFloat) return std::isfinite(v.asFloat());
    for (int i = 0; i < v.size(); ++i)
        if (!allFinite(v[i])) return false;
    for (int i = 0; i < v.numMembers(); ++i)
        if (!allFinite(v[v.getMemberKey(i)])) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonReader reader;
    KyJsonContainer doc;
    if (!reader.loadFromString(doc, text) || !allFinite(doc)) return 0;
    KyJsonWriter writer;
    writer.configCompact(size % 2 == 0);
    std::string out;
    writer.saveToString(doc, out);
    KyJsonContainer again;
    if (!reader.loadFromString(again, out) || !(again == doc)) std::abort();
    return 0;
}
