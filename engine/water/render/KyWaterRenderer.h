#pragma once
// Turns the water surfaces into triangle meshes for every viewport, on a
// worker thread of its own. For each viewport camera and each visible surface
// it refines a quadtree of square patches by distance from the camera, culls
// them against the frustum and the water map's clip levels, samples the water
// at the patch vertices through the batch query and writes the vertices and
// 16-bit indices into one of two buffer sets. The water manager kicks a build
// after its tick; the frame hand-off calls flip, which waits for the build and
// swaps the sets; the queued surface draws read the finished set.
//
// Threads: kick, sync, flip and drawSurface on the main thread; the build on
// the worker (holding the renderer's lock for the whole build); drawCommand on
// the drawing side, reading only the draw set, which the worker never writes
// between two flips. The renderer owns the ocean wave texture.
#include "KyCamera.h"
#include "KyMatrix.h"
#include "KyVector2.h"
#include "KyVector3.h"
#include "KyWaterShader.h"
#include "KyWaterSync.h"
#include "KyWorker.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class KyWaterSurface;
class KyWaterTexture;

// A leaf of the quadtree, in the surface's grid frame (0 to the sizes).
struct KyWaterPatch {
    KyVector2 center;
    KyVector2 parentCenter;
    float halfSize = 0.0f;
    float distance = 0.0f;
    uint16_t neighbourMask = 0;  // coarser neighbour on that side
    uint16_t edgeMask = 0;       // side on the surface's boundary
    uint16_t depth = 0;
};

// One surface's run of vertices and indices in a buffer set for one viewport.
// Indices are relative to firstVertex. A surface whose mesh would pass the
// 16-bit index range continues in further records; with the renderer's
// splitFoamFree, so does a run of patches that starts or ends the foam.
struct KyWaterSurfaceDraw {
    const KyWaterSurface* surface = nullptr;
    KyVector3 position;
    float rotationZ = 0.0f;
    float sizeX = 0.0f, sizeY = 0.0f;
    float maxWaveDepth = 0.0f, maxWaveHeight = 0.0f;
    int32_t patchCount = 0;
    int32_t firstVertex = 0, vertexCount = 0;
    int32_t firstIndex = 0, indexCount = 0;
    // No vertex of the record carries foam: the foam texture cannot show in
    // its pixels, so it is drawn with a plain one (far cheaper to sample).
    bool foamFree = false;
};

struct KyWaterPatchTemplate {
    std::vector<KyVector2> offsets;  // in units of the half size
    std::vector<uint16_t> indices;   // triangle list
};

class KyWaterRenderer final : public KyWaterRendererIF {
public:
    static constexpr int kMaxViewports = 8;
    static constexpr int kTemplateCount = 16;
    // Side bits of the neighbour and edge masks.
    enum Side : uint16_t { kMinusX = 1, kPlusX = 2, kMinusY = 4, kPlusY = 8 };
    // The most vertices one draw record addresses with 16-bit indices.
    static constexpr int32_t kMaxRecordVertices = 65536;

    struct BufferSet {
        std::vector<KyWaterPatchVertex> vertices;
        std::vector<uint16_t> indices;
        std::vector<KyWaterSurfaceDraw> draws[kMaxViewports];
    };
    struct FrameCounts {
        int32_t surfaces = 0, patches = 0, vertices = 0, indices = 0;
    };

    // Creates the ocean texture and the templates and starts the worker.
    // Without `threaded` every kick waits for its build.
    explicit KyWaterRenderer(bool threaded);
    ~KyWaterRenderer() override;
    KyWaterRenderer(const KyWaterRenderer&) = delete;
    KyWaterRenderer& operator=(const KyWaterRenderer&) = delete;

    // --- KyWaterRendererIF -----------------------------------------------------
    // Copies the viewport cameras and the detail and starts the build.
    // A kick while builds are not drawn only notes that its build is owed.
    void kick() override;
    void sync() override;
    bool isBuildPending() const override { return m_pending; }

    // The frame hand-off: waits for the build, swaps the sets, empties the
    // new build set and updates the statistics. A build owed by the last
    // kick is made first.
    void flip();
    // Whether the coming kicks' builds will be drawn (the default). A run
    // that knows its next passes go undrawn (a headless run drawing one pass
    // in many) clears it, and those kicks build nothing: a newer build would
    // replace theirs before any hand-off. A pass drawn after all builds at
    // its flip.
    void setBuildsDrawn(bool drawn) { m_buildsDrawn = drawn; }
    // Queues the surface's translucent draw for the queue's current viewport
    // when the camera sees the surface.
    void drawSurface(const KyWaterSurface* surface, const KyWaterShader* shader, const KyCamera& camera);
    // Render side: draws the records of the command's surface in the
    // viewport of the command being executed (none: nothing).
    static void drawCommand(void* data);

    // Builds one surface for one viewport into the build set (the worker's
    // step; public for tests and measurement). Uses the detail of the last
    // kick or setDetail.
    void buildSurface(const KyWaterSurface& surface, const KyCamera& camera, int viewport);
    void setDetail(float detail);

    KyWaterTexture* getTexture() const { return m_texture.get(); }
    const KyWaterPatchTemplate& getTemplate(int mask) const { return m_templates[mask & 15]; }
    const BufferSet& getBuildSet() const { return m_sets[m_buildIndex]; }
    const BufferSet& getDrawSet() const { return m_sets[m_drawIndex]; }
    const FrameCounts& getFrameCounts() const { return m_counts; }
    const FrameCounts& getLastFrameCounts() const { return m_lastCounts; }
    // The patches of the last surface built, before they were emptied.
    const std::vector<KyWaterPatch>& getLastPatches() const { return m_lastPatches; }

    // Root patches of a 2^powX × 2^powY surface, in order.
    static void buildRootPatches(int32_t powX, int32_t powY, std::vector<KyWaterPatch>& out);
    static KyWaterPatchTemplate buildPatchTemplate(int mask);
    // Slope × 32767, rounded half away from zero and saturated.
    static int16_t packSlope(float slope);

    // Development switches (the dev menu's are stubs, so these hold).
    bool wireframe = false;
    bool showNormals = false;
    bool showFlow = false;
    bool useClipMaps = true;
    // Patches without foam go to records of their own (in the same far to
    // near order), drawn without sampling the foam texture; the picture is
    // the same either way.
    bool splitFoamFree = true;

private:
    struct Command {
        KyWaterRenderer* renderer;
        const KyWaterShader* shader;
        const KyWaterSurface* surface;
    };
    struct Build {
        const KyWaterSurface* surface = nullptr;
        KyCamera camera;
        int viewport = 0;
        KyMatrix gridToWorld;
        float maxWaveDepth = 0.0f, maxWaveHeight = 0.0f;
        int32_t minRecursionDepth = 0;
    };

    void threadProc();
    void buildAll();
    void refinePatch(const Build& b, int32_t depth, int32_t ix, int32_t iy, const KyVector2& c, float h,
                     uint16_t edges, const KyVector2& parent);
    float patchDistance(const Build& b, const KyVector2& c, float h) const;
    void computeNeighbourMasks(const Build& b);
    void fillPatches(const Build& b, KyWaterSurfaceDraw& record);
    void clearSet(BufferSet& set);  // empties one buffer set and the debug lines
    void drawRecords(const Command& command) const;

    std::unique_ptr<KyWaterTexture> m_texture;
    KyWaterPatchTemplate m_templates[kTemplateCount];
    std::vector<KyWaterPatch> m_patches;
    std::vector<KyWaterPatch> m_lastPatches;
    BufferSet m_sets[2];
    int m_buildIndex = 0;
    int m_drawIndex = 1;
    std::vector<KyVector3> m_debugLines;
    FrameCounts m_counts;
    FrameCounts m_lastCounts;
    int32_t m_maxVertices = 0, m_maxIndices = 0;
    float m_minPatchSize = 2.0f;
    float m_lodRatio = 4.0f;

    // The viewports of the last kick, copied on the main thread.
    KyCamera m_cameras[kMaxViewports];
    int m_cameraCount = 0;

    std::mutex m_lock;  // held by the worker for a whole build
    bool m_kickFlag = false;
    bool m_doneFlag = true;
    bool m_threaded;
    bool m_pending = false;
    bool m_builtSinceFlip = false;  // a kick since the last flip
    bool m_buildsDrawn = true;
    bool m_buildOwed = false;  // the last kick came while builds were not drawn
    KyWorker m_worker;
};
