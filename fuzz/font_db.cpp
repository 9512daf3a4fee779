// libs: ky_ui
// "FontDB" data as the font database reads it: any JSON text gives entries
// whose style fields come from members of the right kind; without an asset
// factory no entry has a font, and a name not in the data gets the default
// style.
#include "KyFontDB.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text.c_str())) return 0;
    KyFontDB* db = KyFontDB::create();
    db->loadEntries(doc);
    if (db->getEntryCount() > doc.numMembers()) std::abort();
    if (const KyJsonContainer::Object* members = doc.getObject())
        for (const auto& member : *members) {
            const KyFontDB::KyEntry& e = db->getFont(member.second.name.c_str());
            if (e.fontAsset || e.getFont() || (e.params.flags & ~3)) std::abort();
        }
    const KyFontDB::KyEntry& none = db->getFont("\x01not a font\x02");
    if (none.fontAsset || none.params.size != 16.0f) std::abort();
    db->release();
    db->resetInstance();
    delete db;
    return 0;
}
