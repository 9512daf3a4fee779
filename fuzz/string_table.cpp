// libs: ky_ui
// String tables as the string database loads them: any JSON text becomes a
// table (options, strings, rule overrides, character codes) without hanging
// on character codes that would replace for ever; every id of "Strings" is
// found afterwards, and a missing id reads "@" + id.
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyStringDB.h"
#include "KyWordWrap.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text.c_str())) return 0;
    KyStringDB* db = KyStringDB::create();
    KyWordWrap::setOptions(KyWordWrap::kDefaultOptions);
    db->applyDocument(doc);
    if (KyWordWrap::getOptions() & ~(KyWordWrap::kProhibition | KyWordWrap::kNoHangulWrap)) std::abort();
    if (const KyJsonContainer::Object* strings = doc["Strings"].getObject())
        for (const auto& entry : *strings)
            if (!db->hasString(entry.second.name.c_str())) std::abort();
    const std::string missing = "\x01no such id\x02";
    if (!db->hasString(missing.c_str()) && db->getString(missing.c_str()) != "@" + missing) std::abort();
    for (const char* id : {"", "App_Caption", "Hello"}) (void)db->getString(id);
    db->release();
    db->resetInstance();
    delete db;
    return 0;
}
