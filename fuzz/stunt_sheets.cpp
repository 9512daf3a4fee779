// libs: ky_boats
// The "StuntGroups" and "Stunts" sheets from the content, as one JSON text
// {"Groups": rows, "Stunts": rows}. Any rows must load or be skipped: every
// loaded stunt has a group that lists it, follow-ups point back at their
// parent with one more level of depth, and the hash finds each stunt's name.
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyStuntTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {
void check(const KyStuntTable& table, const KyStunt& s, const KyStunt* parent) {
    if (!s.group || s.parent != parent) std::abort();
    if (std::find(s.group->stunts.begin(), s.group->stunts.end(), &s) == s.group->stunts.end()) std::abort();
    if (s.depth != (parent ? parent->depth + 1 : 0)) std::abort();
    const KyStunt* byHash = table.findAnyStunt(hashFnv32(s.name.c_str()));
    if (!byHash || byHash->name != s.name) std::abort();
    for (const auto& f : s.followUps) check(table, *f, &s);
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text)) return 0;
    KyStuntTable table;
    table.load(doc["Groups"], doc["Stunts"], [](KyStunt& s, const char* name) {
        s.animationLength = float(std::string(name).size());
    });
    for (const auto& s : table.getRootStunts()) check(table, *s, nullptr);
    table.load(doc["Groups"], doc["Stunts"]);
    return 0;
}
