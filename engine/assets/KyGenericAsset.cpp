/*
 * Carries one file unchanged through the cache: baking resolves the source path and writes the
 * file's bytes, and loading copies them into an array the asset owns.
 */
#include "KyGenericAsset.h"

#include "KyAssetBakeParams.h"
#include "KyVector4.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyFileUtil.h"
#include "KyJsonContainer.h"

#include <cstring>

const KyTypeRecord KyGenericAsset::kTypeRecord{"KyGenericAsset", &KyAsset::kTypeRecord};

bool KyGenericAsset::load(KyBinaryDataReader& reader) {
    m_bytes.resize(0);
    uint32_t n = 0;
    // Checking the count against what is left comes before the allocation, so a damaged count
    // neither reserves memory nor reads past the data. The asset is then left empty.
    if (!reader.read(n) || n > uint32_t(reader.remaining())) return false;
    m_bytes.resize(int32_t(n));
    if (n > 0) std::memcpy(m_bytes.data(), reader.getData() + reader.getOffset(), n);
    // The copy did not move the reader, so the block is stepped over here.
    return reader.skip(int32_t(n));
}

void KyGenericAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    KyJsonContainer& p = schema["Properties"].append();
    p["Type"].putValue("File");
    p["Name"].putValue("File");
    p["Extension"].putValue("");
    p["DefaultPath"].putValue("Data/Audio");
    p["ToolTip"].putValue("");
}

bool KyGenericAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    std::string path;
    KyArray<uint8_t> bytes;
    if (!KyAssetSourceDB::getSourcePath(assetData["File"].asString(), path) || !KyFileUtil::loadFile(path, bytes))
        return false;
    params.writer.writeArray(bytes);
    return true;
}
