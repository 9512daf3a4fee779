#pragma once
// The collision properties of one scene material: a surface type name from
// the "Name" column of the "Surfaces" table and the flags and edge threshold
// a collision mesh is built with. The collision mesh bake reads the source
// data of these assets directly; the baked form (little-endian) records the
// values: surface type and a zero byte, corona byte, f32 hard edge threshold
// (degrees), receive-shadows byte, ignore-baked-shadows byte. Unload keeps
// the values until the next load overwrites them.
#include "KyAsset.h"

#include <string>

class KyJsonContainer;
struct KyAssetBakeParams;

class KyCollisionMaterialAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 7;

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    bool load(KyBinaryDataReader& reader) override;
    void unload() override {}

    const std::string& getSurfaceType() const { return m_surfaceType; }
    float getHardEdgeThreshold() const { return m_hardEdgeThreshold; }
    bool getCoronaCollision() const { return m_coronaCollision; }
    bool getReceiveShadows() const { return m_receiveShadows; }
    bool getIgnoreBakedShadows() const { return m_ignoreBakedShadows; }

    // The five values of a source, each with its default when missing or of
    // another JSON kind (the collision-mesh bake reads sources directly).
    struct KySourceValues {
        std::string surfaceType = "<none>";
        float hardEdgeThreshold = 60.0f;
        bool coronaCollision = false;
        bool receiveShadows = false;
        bool ignoreBakedShadows = false;
    };
    static KySourceValues readSource(const KyJsonContainer& assetData);

    static KyAsset* create() { return new KyCollisionMaterialAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);

private:
    std::string m_surfaceType = "<none>";
    float m_hardEdgeThreshold = 60.0f;
    bool m_coronaCollision = false;
    bool m_receiveShadows = false;
    bool m_ignoreBakedShadows = false;
};
