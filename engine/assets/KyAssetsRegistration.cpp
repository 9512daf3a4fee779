/*
 * Fills a type registry with the asset library's asset types, the bake ranks of the pipeline and
 * three entity types. Each asset type is added with the function that bakes it and the version of
 * its baked layout; the baked-asset cache compares that version with the one in a file's header,
 * so raising it turns older files into misses.
 */
#include "KyAssetsRegistration.h"

#include "KyAudioBankAsset.h"
#include "KyAudioBankEntity.h"
#include "KyAudioStreamAsset.h"
#include "KyCollisionMaterialAsset.h"
#include "KyDBAsset.h"
#include "KyGenericAsset.h"
#include "KyGenericDataAsset.h"
#include "KyPfxProjectEntity.h"
#include "KyProjectAsset.h"
#include "KySpreadsheetAsset.h"
#include "KyStringAsset.h"
#include "KySubstituteAssetEntity.h"
#include "KyTemplateAsset.h"
#include "KyTypeRegistry.h"
#include "KyWorkspaceAsset.h"
#include "KyXmlAsset.h"

void registerAssetsTypes(KyTypeRegistry& registry) {
    registry.addAssetType<KyDBAsset>(&KyGenericDataAsset::bake, KyDBAsset::kVersion, true);
    registry.addAssetType<KyStringAsset>(&KyGenericDataAsset::bake, KyStringAsset::kVersion, true);
    registry.addAssetType<KyAudioBankAsset>(&KyAudioBankAsset::bake, KyAudioBankAsset::kVersion, false);
    // Shares both the bake function and the version of KyGenericAsset, so one raised version
    // covers the two types.
    registry.addAssetType<KyAudioStreamAsset>(&KyGenericAsset::bake, KyGenericAsset::kVersion, false);
    registry.addAssetType<KyGenericAsset>(&KyGenericAsset::bake, KyGenericAsset::kVersion, false);
    registry.addAssetType<KySpreadsheetAsset>(&KySpreadsheetAsset::bake, KySpreadsheetAsset::kVersion, true);
    registry.addAssetType<KyProjectAsset>(&KyProjectAsset::bake, KyProjectAsset::kVersion, true);
    registry.addAssetType<KyTemplateAsset>(&KyTemplateAsset::bake, KyTemplateAsset::kVersion, true);
    registry.addAssetType<KyWorkspaceAsset>(&KyWorkspaceAsset::bake, KyWorkspaceAsset::kVersion, true);
    // Uses the generic bake but a version of its own: a change to what KyGenericAsset::bake writes
    // needs KyXmlAsset::kVersion raised as well. The same holds for KyDBAsset and KyStringAsset
    // with KyGenericDataAsset::bake.
    registry.addAssetType<KyXmlAsset>(&KyGenericAsset::bake, KyXmlAsset::kVersion, true);
    registry.addAssetType<KyCollisionMaterialAsset>(&KyCollisionMaterialAsset::bake,
                                                    KyCollisionMaterialAsset::kVersion, true);
    // Particle assets read baked models, so models bake first and particles
    // after them. The ranks stand here, with the pipeline, so that a tool
    // orders its bakes alike whichever of those libraries it links.
    registry.setBakeRank("KyAnimatedModelAsset", 1);
    // Ranked by name because the model and particle classes are not included here; the compiler
    // cannot catch a misspelled name.
    registry.setBakeRank("KyStaticModelAsset", 1);
    registry.setBakeRank("KyPfxAsset", 2);
    registry.addEntityType(KySubstituteAssetEntity::kTypeRecord.className, &KySubstituteAssetEntity::create);
    registry.addEntityType(KyAudioBankEntity::kTypeRecord.className, &KyAudioBankEntity::create);
    registry.addEntityType(KyPfxProjectEntity::kTypeRecord.className, &KyPfxProjectEntity::create);
}
