#pragma once
// One shader program for code that draws with a fixed shader. The asset's
// data names a shader description ("File", below "Data/Shaders") and sets its
// switches; the bake compiles the description with the macros those switches
// define. Baked data: exactly one baked shader program. The program may
// outlive the asset while holders keep their own references.
#include "KyAsset.h"

class KyJsonContainer;
class KyShaderProgram;
struct KyAssetBakeParams;

class KyShaderAsset final : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int kVersion = 12;

    ~KyShaderAsset() override { unload(); }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    // False when there is no device or the device refuses the program.
    bool load(KyBinaryDataReader& reader) override;
    void unload() override;

    // Null while empty. Holders that keep it take their own reference.
    KyShaderProgram* getProgram() const { return m_program; }

    static KyAsset* create() { return new KyShaderAsset(); }
    static void schema(const KyJsonContainer& assetData, KyJsonContainer& schema);
    static bool bake(const KyJsonContainer& assetData, KyAssetBakeParams& params);
    // The schema entries of a description's visible switches (and of a
    // feature's own parameters while the data turns it on).
    static void writeParameterSchema(const KyJsonContainer& assetData, const KyJsonContainer& parameters,
                                     KyJsonContainer& schema);

private:
    KyShaderProgram* m_program = nullptr;
};
