/*
 * Bakes a project file without two of its members and loads it back as one container whose root
 * serves as the template. bake parses the source JSON, strips the members and writes what remains.
 * load treats all the remaining data as the container, while loadContainer moves the reader just
 * past it so that a derived asset can read what follows.
 */
#include "KyTemplateAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetSchema.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyFastContainerWriter.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"

const KyTypeRecord KyTemplateAsset::kTypeRecord{"KyTemplateAsset", &KyAsset::kTypeRecord};

bool KyTemplateAsset::loadContainer(KyBinaryDataReader& reader) {
    const int32_t left = int32_t(reader.remaining());
    const uint8_t* at = reader.getData() + reader.getOffset();
    if (!m_data.load(at, left)) return false;
    // blockSize gets only a pointer and no length, so it is asked only after load has accepted the
    // block within the bytes left.
    return reader.skip(KyFastContainerData::blockSize(at));
}

bool KyTemplateAsset::load(KyBinaryDataReader& reader) {
    // The reader is not advanced: the container is the rest of the data.
    const int32_t left = int32_t(reader.remaining());
    return m_data.load(reader.getData() + reader.getOffset(), left);
}

void KyTemplateAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    setSchemaDefaultPath(schema, "Templates");
    addSchemaFileProperty(schema, "File", "kyprj", "Data/Projects/Templates", "");
}

bool KyTemplateAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    std::string path;
    if (!KyAssetSourceDB::getSourcePath(assetData["File"].asString(), path)) return false;
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromFile(doc, path)) return false;
    doc.removeMember("AssetData");
    doc.removeMember("BakedData");
    return KyFastContainerWriter::write(doc, params.writer);
}
