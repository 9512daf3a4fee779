#pragma once
// The registry record of one asset type: its create, schema and bake
// functions, the version its baked data must carry and whether that data may
// be compressed in the baked-asset cache.
class KyAsset;
class KyJsonContainer;
struct KyAssetBakeParams;

struct KyAssetTypeInfo {
    // An empty asset of the type: empty name, key 0, one reference.
    using CreateFn = KyAsset* (*)();
    // Appends the type's editing schema for the asset data to `schema`.
    using SchemaFn = void (*)(const KyJsonContainer& assetData, KyJsonContainer& schema);
    // Turns the asset's unbaked data into baked bytes appended to params.output.
    using BakeFn = bool (*)(const KyJsonContainer& assetData, KyAssetBakeParams& params);

    CreateFn create = nullptr;
    SchemaFn schema = nullptr;
    BakeFn bake = nullptr;
    int version = 0;
    bool compressible = false;
};
