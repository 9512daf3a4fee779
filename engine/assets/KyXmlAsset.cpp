#include "KyXmlAsset.h"

#include "KyAssetSchema.h"
#include "KyBinaryDataReader.h"
#include "KyJsonContainer.h"

#include <string>

const KyTypeRecord KyXmlAsset::kTypeRecord{"KyXmlAsset", &KyAsset::kTypeRecord};

bool KyXmlAsset::load(KyBinaryDataReader& reader) {
    unload();
    KyBinaryDataReader at(reader);
    uint32_t n = 0;
    if (!at.read(n) || n > uint32_t(at.remaining())) return false;
    TiXmlBase::SetCondenseWhiteSpace(false);
    // The stored text has no terminator: parse a terminated copy.
    const std::string text(reinterpret_cast<const char*>(at.getData() + at.getOffset()), n);
    m_document.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    if (m_document.Error()) {
        m_document.Clear();
        return false;
    }
    at.skip(int32_t(n));
    reader = at;
    return true;
}

void KyXmlAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    addSchemaFileProperty(schema, "File", "xml", "", "");
}
