// libs: ky_core
// JSON text from the web service and downloaded projects: any bytes must load
// or fail cleanly, and whatever loads must write and load back equal to the
// first document. Floats are written with 7 significant digits, and one with
// an integral value without a fraction (it reads back as an integer), so a
// number that was or became a float compares by that 7-digit text; everything
// else compares by type and content.
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"

#include <charconv>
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

// Zero's sign is not written either: -0 + 0 is +0.
std::string floatText(float value) {
    value += 0.0f;
    char text[64];
    auto r = std::to_chars(text, text + sizeof(text), value, std::chars_format::general, 7);
    return std::string(text, r.ptr);
}

bool isNumber(const KyJsonContainer& v) {
    const auto t = v.getType();
    return t == KyJsonContainer::kInt || t == KyJsonContainer::kInt64 || t == KyJsonContainer::kFloat;
}

bool sameDocument(const KyJsonContainer& a, const KyJsonContainer& b) {
    if (isNumber(a) && isNumber(b) &&
        (a.getType() == KyJsonContainer::kFloat || b.getType() == KyJsonContainer::kFloat))
        return floatText(a.asFloat()) == floatText(b.asFloat());
    if (a.getType() != b.getType()) return false;
    if (a.getType() == KyJsonContainer::kArray) {
        if (a.size() != b.size()) return false;
        for (int i = 0; i < a.size(); ++i)
            if (!sameDocument(a[i], b[i])) return false;
        return true;
    }
    if (a.getType() == KyJsonContainer::kObject) {
        if (a.numMembers() != b.numMembers()) return false;
        for (int i = 0; i < a.numMembers(); ++i) {
            const std::string& key = a.getMemberKey(i);
            if (key != b.getMemberKey(i) || !sameDocument(a[key], b[key])) return false;
        }
        return true;
    }
    return a == b;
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
    if (!reader.loadFromString(again, out) || !sameDocument(doc, again)) std::abort();
    return 0;
}
