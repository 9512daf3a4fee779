#pragma once
// The level entity that places a body of water: its transform gives the
// surface's position and turn about Z, its properties the size, wave room,
// reflection settings, maps and the look of its shader. At post-load it
// creates its KyWaterSurface through the water manager; it keeps a shared
// KyWaterShader for its look and draws by handing both to the water renderer.
// Changes of the water settings or the shader level of detail rebuild the
// shader. Main thread only.
#include "KyAabb.h"
#include "KyEntity.h"
#include "KyMotionComponentIF.h"
#include "KyWaterMap.h"
#include "KyWaterShaderDesc.h"
#include "KyWaterSurface.h"

#include <cfloat>
#include <cstdint>
#include <string>

class Ky3dDrawComponent;
class Ky3dLayoutComponent;
class KyLightMapAsset;
class KyMotionComponent;
class KyScriptComponent;
class KyWaterMapAsset;
class KyWaterShader;
template <typename T> class KyAssetProperty;
struct Ky3dLayoutDrawParams;
struct KyGfxDrawParams;

class KyWaterSurfaceEntity : public KyEntity, public KyMotionComponentIF {
public:
    static const KyTypeRecord kTypeRecord;

    KyWaterSurfaceEntity();
    ~KyWaterSurfaceEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    // Local profile height above the surface; the ramp entity overrides it.
    virtual float getProfileHeight(float /*x*/, float /*y*/) const { return 0.0f; }
    // Re-places the surface (when it exists) and refreshes both bounds.
    virtual void onTransformChanged();
    virtual void drawLayout(const Ky3dLayoutDrawParams& params);
    // The segment against the surface's rectangle; on a hit `end` moves to it.
    virtual bool collideLayout(const KyVector3& start, KyVector3& end);

    // Releases the shader and asks the manager for one matching the look and
    // the current settings; waits for the drawing side first.
    void rebuildShader();
    void drawSurface(const KyGfxDrawParams& params);
    KyWaterSurfaceDesc buildSurfaceDesc() const;

    // log2 of a size property's value; sizes below 1 count as 1.
    static int32_t sizeLog2(int32_t size);

    void onMotionUpdate() override;
    void onMotionActivate(KyEntity*) override {}
    void onMotionDeactivate(KyEntity*) override {}

    KyWaterSurface* getSurface() const { return m_surface; }
    KyWaterShader* getShader() const { return m_shader; }
    Ky3dDrawComponent* getDrawComponent() const { return m_draw; }
    Ky3dLayoutComponent* getLayoutComponent() const { return m_layout; }
    const KyWaterShaderDesc& getShaderDesc() const { return shaderDesc; }

    int32_t sizeX = 256;
    int32_t sizeY = 256;
    float maxWaveDepth = 5.0f;
    float maxWaveHeight = 5.0f;
    float reflectionHeight = 5.0f;
    float reflectionOffset = 0.0f;
    int32_t minRecursionDepth = 0;
    float drawDistance = FLT_MAX;
    KyWaterShaderDesc shaderDesc;

protected:
    // X and Y sizes as floats, at least 1.
    float sizeXf() const;
    float sizeYf() const;

private:
    void addSettingHandlers();
    void removeSettingHandlers();

    Ky3dDrawComponent* m_draw = nullptr;
    Ky3dLayoutComponent* m_layout = nullptr;
    KyScriptComponent* m_script = nullptr;
    KyMotionComponent* m_motion = nullptr;
    KyWaterSurface* m_surface = nullptr;
    KyWaterShader* m_shader = nullptr;
    KyAssetProperty<KyWaterMapAsset>* m_waterMapProperty = nullptr;
    KyAssetProperty<KyLightMapAsset>* m_lightMapProperty = nullptr;
    KyWaterMap m_waterMapValues;
    bool m_hasWaterMapValues = false;
    bool m_handlersAdded = false;
};
