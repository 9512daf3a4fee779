/*
 * Gives string tables their type record and an asset schema with one JSON file property under
 * Data/Strings.
 */
#include "KyStringAsset.h"

#include "KyAssetSchema.h"

const KyTypeRecord KyStringAsset::kTypeRecord{"KyStringAsset", &KyGenericDataAsset::kTypeRecord};

void KyStringAsset::schema(const KyJsonContainer&, KyJsonContainer& schema) {
    setSchemaDefaultPath(schema, "Strings");
    addSchemaFileProperty(schema, "File", "json", "Data/Strings", "");
}
