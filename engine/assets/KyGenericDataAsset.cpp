/*
 * Bakes a JSON text file into a size-prefixed binary blob and decodes that blob into the document
 * at load. A load that fails leaves the document empty.
 */
#include "KyGenericDataAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyJsonBinaryReader.h"
#include "KyJsonBinaryWriter.h"
#include "KyJsonReader.h"

const KyTypeRecord KyGenericDataAsset::kTypeRecord{"KyGenericDataAsset", &KyAsset::kTypeRecord};

bool KyGenericDataAsset::load(KyBinaryDataReader& reader) {
    uint32_t n = 0;
    if (!reader.read(n) || n > uint32_t(reader.remaining())) {
        m_data.clear();
        return false;
    }
    KyJsonBinaryReader blob;
    if (!blob.read(m_data, reader.getData() + reader.getOffset(), n)) {
        m_data.clear();
        return false;
    }
    reader.skip(int32_t(n));
    return true;
}

void KyGenericDataAsset::unload() { m_data.clear(); }

bool KyGenericDataAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    std::string path;
    if (!KyAssetSourceDB::getSourcePath(assetData["File"].asString(), path)) return false;
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromFile(doc, path)) return false;
    // The blob is measured first so that its size can precede it and the output can grow once.
    // With start 10 and n 100, the size sits at 10 to 13, the blob at 14 to 113.
    const uint32_t n = KyJsonBinaryWriter::measure(doc);
    const int32_t start = params.output.size();
    params.writer.writeValue(n);
    params.output.resize(params.output.size() + int32_t(n));
    uint32_t size = n;
    if (!KyJsonBinaryWriter().write(doc, params.output.data() + start + 4, size) || size != n) {
        // Cutting back to the start removes the size and any partial blob, leaving earlier output
        // as it was.
        params.output.resize(start);
        return false;
    }
    return true;
}
