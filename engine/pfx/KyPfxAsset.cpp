/*
 * Converts a particle JSON file to the fast container format at bake time and registers the result
 * as an effect group at load time. The group goes by the asset's name, so load and unload must see
 * the same name. m_registered records whether this asset owns the group.
 */
#include "KyPfxAsset.h"

#include "KyAssetBakeParams.h"
#include "KyAssetSchema.h"
#include "KyAssetSourceDB.h"
#include "KyBinaryDataReader.h"
#include "KyFastContainerData.h"
#include "KyFastContainerWriter.h"
#include "KyGfxSort.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyLog.h"
#include "KyPfx.h"
#include "KyPfxManager.h"

const KyTypeRecord KyPfxAsset::kTypeRecord{"KyPfxAsset", &KyAsset::kTypeRecord};

void KyPfxAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    setSchemaDefaultPath(schema, "Pfx");
    addSchemaFileProperty(schema, "File", "json", "Data/Pfx", "");
}

bool KyPfxAsset::bake(const KyJsonContainer& assetData, KyAssetBakeParams& params) {
    std::string path;
    if (!KyAssetSourceDB::getSourcePath(assetData["File"].asString(), path)) return false;
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromFile(doc, path)) return false;
    return KyFastContainerWriter::write(doc, params.writer);
}

bool KyPfxAsset::load(KyBinaryDataReader& reader) {
    // Loading again first drops this asset's own group, whose name would otherwise count as a
    // duplicate.
    unload();
    KyPfx* pfx = KyPfx::instance();
    // Without the particle component the load still succeeds, with nothing registered.
    if (!pfx) return true;
    // The reader's bytes go when load returns; the group copies what it keeps.
    KyFastContainerData data;
    if (!data.load(reader.getData() + reader.getOffset(), int32_t(reader.remaining()))) {
        kyLog("KyPfxAsset: %s: damaged particle data\n", getName().c_str());
        return false;
    }
    m_registered = pfx->addEffectGroup(getName().c_str(), data.getRoot());
    if (!m_registered) kyLog("KyPfxAsset: an effect group \"%s\" is loaded already\n", getName().c_str());
    return m_registered;
}

void KyPfxAsset::unload() {
    // An asset refused as a duplicate stops here and so cannot remove the group that another asset
    // registered under that name.
    if (!m_registered) return;
    m_registered = false;
    // Queued particle draws read the definitions on the render thread.
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
    // No pooled effect may run on the definitions about to go.
    if (KyPfxManager* manager = KyPfxManager::instance()) manager->releaseAllEntities();
    if (KyPfx* pfx = KyPfx::instance()) pfx->removeEffectGroup(getName().c_str());
}
