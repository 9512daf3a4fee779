#include "KyXmlAsset.h"

#include "KyAssetSchema.h"
#include "KyBinaryDataReader.h"
#include "KyJsonContainer.h"

#include <cstring>
#include <string>

namespace {
constexpr size_t kXmlLookAheadPadding = 16;
}  // namespace

const KyTypeRecord KyXmlAsset::kTypeRecord{"KyXmlAsset", &KyAsset::kTypeRecord};

bool KyXmlAsset::load(KyBinaryDataReader& reader) {
    unload();
    KyBinaryDataReader at(reader);
    uint32_t n = 0;
    if (!at.read(n) || n > uint32_t(at.remaining())) return false;
    TiXmlBase::SetCondenseWhiteSpace(false);
    // The stored text has no terminator: parse a terminated copy. TinyXML's
    // entity matching compares a few bytes past a short tail, so the copy
    // carries zero padding for that look-ahead to stay inside it.
    std::string text(size_t(n) + kXmlLookAheadPadding, '\0');
    if (n > 0) std::memcpy(text.data(), at.getData() + at.getOffset(), n);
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
