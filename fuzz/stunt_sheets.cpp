// libs: ky_boats
// The "StuntGroups" and "Stunts" spreadsheets from the content, as one text:
// the groups' tab-separated text, a line "%%", the stunts' text. Each part
// is read as the game reads a sheet (baked, loaded, its rows copied). Any
// rows must load or be skipped: every loaded stunt has a group that lists
// it, follow-ups point back at their parent with one more level of depth,
// and the hash finds each stunt's name.
#include "KySheetFuzz.h"
#include "KyArray.h"
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyFastContainerWriter.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KySpreadsheetAsset.h"
#include "KyStuntTable.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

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
    const std::vector<std::string> parts = splitParts(text);
    KyJsonContainer groups, stunts;
    groups = sheetRows(parts[0]);
    if (parts.size() > 1) stunts = sheetRows(parts[1]);
    KyStuntTable table;
    table.load(groups, stunts, [](KyStunt& s, const char* name) {
        s.animationLength = float(std::string(name).size());
    });
    for (const auto& s : table.getRootStunts()) check(table, *s, nullptr);
    table.load(groups, stunts);
    return 0;
}
