#pragma once
// An XML document parsed with TinyXML. Baked data: a u32 byte count and the
// file's bytes, not zero-terminated (the generic asset's layout). Loading
// keeps white space as written: TinyXML's process-wide condensing is turned
// off for every later parse. Main thread only.
#include "KyAsset.h"

#include <tinyxml.h>

class KyJsonContainer;
struct KyAssetBakeParams;

class KyXmlAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 1;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // False, with the reader left before the text, when the count passes the
    // data or the text does not parse.
    bool load(KyBinaryDataReader& reader) override;
    void unload() override { m_document.Clear(); }

    const TiXmlDocument& getDocument() const { return m_document; }

    static KyAsset* create() { return new KyXmlAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);

private:
    TiXmlDocument m_document;
};
