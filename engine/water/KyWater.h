#pragma once
// The water subsystem's manager: the registries of surfaces and shaders, the
// reference-counted list of every live wave, the 2D tree of surfaces and the
// copies of the water settings. It binds each wave to the surfaces it
// reaches, ticks the waves in the phase "Water", removes the ones that are
// done and then kicks the renderer.
//
// Water data is read without locks by the physics step and by the renderer's
// worker, so every change here waits for both first (main thread only).
#include "KySystemComponent.h"
#include "KyWaterNodePool.h"
#include "KyWaterSurface.h"
#include "KyWaterSync.h"
#include "KyWaterTree.h"
#include "KyWaterWave.h"

#include <cstdint>
#include <vector>

class KyWaterShader;

class KyWater final : public KySystemComponentT<KyWater> {
public:
    static constexpr const char* kComponentName = "KyWater";
    static constexpr int32_t kPoolNodes = 1024;

    KyWater();
    ~KyWater() override;

    bool init(bool threadedRenderer);
    void release() override;

    // The off-thread readers; null while their subsystems are absent.
    void setDynamics(KyWaterDynamicsIF* dynamics) { m_dynamics = dynamics; }
    void setRenderer(KyWaterRendererIF* renderer) { m_renderer = renderer; }
    KyWaterRendererIF* getRenderer() const { return m_renderer; }
    void setStatsPage(KyWaterStatsPageIF* page) { m_statsPage = page; }

    // The steps shared by every wave create function: takes a reference for
    // the manager, lists the wave at the front and binds it. The caller keeps
    // its own reference.
    KyWaterWave* addWave(KyWaterWave* wave);
    void bindWave(KyWaterWave* wave);
    void unbindWave(KyWaterWave* wave);
    void rebindWave(KyWaterWave* wave);
    // Ignores a wave that is not (or no longer) listed.
    void removeWave(KyWaterWave* wave);

    // A new surface with one reference, owned by the caller.
    KyWaterSurface* createSurface(const KyWaterSurfaceDesc& desc, KyEntity* owner);
    void removeSurface(KyWaterSurface* surface);
    void updateSurface(KyWaterSurface* surface);

    void addShader(KyWaterShader* shader) { m_shaders.push_back(shader); }
    void removeShader(KyWaterShader* shader);

    void tick(float dt);
    void drawStats(float dt);

    const std::vector<KyWaterSurface*>& getSurfaces() const { return m_surfaces; }
    const KyWaterTree* getSurfaceTree() const { return m_surfaceTree; }
    const KyWaterNodePool& getNodePool() const { return m_nodePool; }
    KyWaterPoolNode* getWaves() const { return m_waves; }
    int32_t getWaveCount() const;
    int32_t getShaderCount() const { return int32_t(m_shaders.size()); }

    bool disableWaves = false;
    float detail = 1.0f;
    bool reflection = true;
    bool refraction = true;
    bool wakes = true;
    bool normalMap = true;

private:
    void waitForReaders();
    void bindWaveToSurface(KyWaterWave* wave, KyWaterSurface* surface);
    void addSurfaceToTree(KyWaterSurface* surface);
    void removeSurfaceFromTree(KyWaterSurface* surface);
    void readSettings();

    KyWaterNodePool m_nodePool{kPoolNodes};
    KyWaterDynamicsIF* m_dynamics = nullptr;
    KyWaterRendererIF* m_renderer = nullptr;
    KyWaterStatsPageIF* m_statsPage = nullptr;
    std::vector<KyWaterSurface*> m_surfaces;
    std::vector<KyWaterShader*> m_shaders;
    KyWaterPoolNode* m_waves = nullptr;
    KyWaterTree* m_surfaceTree = nullptr;
    bool m_threadedRenderer = false;
};
