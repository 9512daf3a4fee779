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
#include "KyWaterQuery.h"
#include "KyWaterSurface.h"
#include "KyWaterSync.h"
#include "KyWaterTree.h"
#include "KyWaterWave.h"

#include <cstdint>
#include <memory>
#include <vector>

class KyWaterShader;
class KyWaterRenderer;
struct KyWaterShaderDesc;
class KyWaterDirectionalWave;
class KyWaterDirectionalFlowWave;
struct KyWaterDirectionalWaveDesc;
struct KyWaterDirectionalFlowWaveDesc;
class KyWaterWhirlpoolWave;
class KyWaterRampWave;
struct KyWaterWhirlpoolWaveDesc;
struct KyWaterRampWaveDesc;
class KyWaterBumpWave;
class KyWaterBankedTurnWave;
struct KyWaterBumpWaveDesc;
struct KyWaterBankedTurnWaveDesc;
class KyWaterPointWave;
class KyWaterInfinitePointWave;
struct KyWaterPointWaveDesc;
struct KyWaterInfinitePointWaveDesc;
class KyWaterWakeWave;
class KyWaterFlatWakeWave;
struct KyWaterWakeWaveDesc;
struct KyWaterWakeWaveParams;
class KyWaterCircularOceanWave;
class KyWaterRectangularOceanWave;
class KyWaterInfiniteOceanWave;
struct KyWaterBaseOceanWaveDesc;
struct KyWaterCircularOceanWaveDesc;
struct KyWaterRectangularOceanWaveDesc;

class KyWater final : public KySystemComponentT<KyWater> {
public:
    static constexpr const char* kComponentName = "KyWater";
    static constexpr int32_t kPoolNodes = 1024;

    KyWater();
    ~KyWater() override;

    // Creates the renderer (which always runs a worker; without
    // threadedRenderer each kick waits for its build).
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

    // Wave create functions: the returned wave carries the caller's reference
    // (the manager holds its own); it is listed and bound.
    KyWaterDirectionalWave* createDirectionalWave(const KyWaterDirectionalWaveDesc& desc);
    KyWaterDirectionalFlowWave* createDirectionalFlowWave(const KyWaterDirectionalFlowWaveDesc& desc);
    KyWaterWhirlpoolWave* createWhirlpoolWave(const KyWaterWhirlpoolWaveDesc& desc);
    KyWaterRampWave* createRampWave(const KyWaterRampWaveDesc& desc);
    KyWaterBumpWave* createBumpWave(const KyWaterBumpWaveDesc& desc);
    KyWaterBankedTurnWave* createBankedTurnWave(const KyWaterBankedTurnWaveDesc& desc);
    KyWaterPointWave* createPointWave(const KyWaterPointWaveDesc& desc);
    KyWaterInfinitePointWave* createInfinitePointWave(const KyWaterInfinitePointWaveDesc& desc);
    KyWaterWakeWave* createWakeWave(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& first);
    KyWaterFlatWakeWave* createFlatWakeWave(const KyWaterWakeWaveDesc& desc, const KyWaterWakeWaveParams& first);
    KyWaterCircularOceanWave* createCircularOceanWave(const KyWaterCircularOceanWaveDesc& desc);
    KyWaterRectangularOceanWave* createRectangularOceanWave(const KyWaterRectangularOceanWaveDesc& desc);
    KyWaterInfiniteOceanWave* createInfiniteOceanWave(const KyWaterBaseOceanWaveDesc& desc);

    // Told of every wake whose circle holds the point, with the squared
    // distance from the point to the wake's centre.
    struct KyWakeWaveEnumCB {
        virtual ~KyWakeWaveEnumCB() = default;
        virtual void onWakeWave(KyWaterWakeWave* wave, float distanceSq) = 0;
        virtual void onFlatWakeWave(KyWaterFlatWakeWave* wave, float distanceSq) = 0;
    };

    // Queries. They only read water data and write the caller's records, take
    // no lock and allocate nothing, so the main thread, the physics worker and
    // the renderer's worker may ask at once (between changes, see above).
    // A point with no surface gets kKyNoWaterHeight and zero outputs.
    const KyWaterPhysicsVertex& getSurfaceDataAtPoint(KyWaterPhysicsVertex& out, const KyVector3& position) const;
    const KyWaterRenderVertex& getHeightAndSlopeAtPoint(KyWaterRenderVertex& out, const KyVector3& position) const;
    // Fills params.vertCount vertices. A batch over several surfaces is
    // answered in chunks of kBatchChunk vertices, however many there are.
    void getSurfaceData(KyWaterSurfaceDataParams& params) const;
    // highest false: the last surface visited whose band holds the point;
    // highest true: the one with the greatest Z that the point is not below.
    KyWaterSurface* findSurface(const KyVector3& position, bool highest) const;
    // The nearest reflecting surface below the point (Z 0 and distance
    // 1.8446743e19 when none).
    KyWaterSurface* getNearestSurface(const KyVector3& position, float& outZ, float& outDistance) const;
    float getSurfaceZ(const KyVector3& position, const KyAabb& box) const;
    // The wakes bound to the surface at the point (none with disableWaves),
    // in the surface's wake-list order (KyWaterWakeList), which follows only
    // the order the waves were bound and unbound.
    void enumWakeWaves(const KyVector3& position, KyWakeWaveEnumCB& callback) const;
    // The same wakes in the same order, for a caller known where it calls:
    // visit(wave, full, distanceSq), full telling a KyWaterWakeWave from a
    // KyWaterFlatWakeWave.
    template <typename Visit> void forEachWakeWave(const KyVector3& position, Visit&& visit) const {
        if (disableWaves) return;
        if (const KyWaterSurface* surface = findSurface(position, false))
            surface->wakes.forEachAt(position.x, position.y, visit);
    }

    static constexpr int32_t kMaxBatchSurfaces = 8;
    static constexpr int32_t kBatchChunk = 1024;

    // A new surface with one reference, owned by the caller.
    KyWaterSurface* createSurface(const KyWaterSurfaceDesc& desc, KyEntity* owner);
    void removeSurface(KyWaterSurface* surface);
    void updateSurface(KyWaterSurface* surface);

    // The shader of an equal description with one more reference, or a new
    // one (one reference) that joins the list. Main thread only.
    KyWaterShader* createShader(const KyWaterShaderDesc& desc);
    void addShader(KyWaterShader* shader) { m_shaders.push_back(shader); }
    // The renderer init made (null before init and after release).
    KyWaterRenderer* getWaterRenderer() const { return m_ownedRenderer.get(); }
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
    // The detail as its users take it: 0 or below (or not a number) would make
    // the renderer's patches and the boats' wake segments endless, so it counts as 0.01.
    static float heldDetail(float d) { return d > 0.01f ? d : 0.01f; }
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
    void walkWaves(KyWaterSurfaceDataParams& params, const KyWaterSurface* surface) const;
    void assignVertexSurfaces(KyWaterSurfaceDataParams& params, KyWaterSurface* const* candidates,
                              int32_t count) const;

    KyWaterNodePool m_nodePool{kPoolNodes};
    KyWaterDynamicsIF* m_dynamics = nullptr;
    KyWaterRendererIF* m_renderer = nullptr;
    KyWaterStatsPageIF* m_statsPage = nullptr;
    std::vector<KyWaterSurface*> m_surfaces;
    std::vector<KyWaterShader*> m_shaders;
    KyWaterPoolNode* m_waves = nullptr;
    KyWaterTree* m_surfaceTree = nullptr;
    bool m_threadedRenderer = false;
    std::unique_ptr<KyWaterRenderer> m_ownedRenderer;
};
