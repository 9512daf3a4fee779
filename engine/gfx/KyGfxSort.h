#pragma once
// The render-command queue: everything drawn in a frame passes through it.
// While the main thread builds a frame, drawing code never talks to the
// device; it queues commands: a 64-bit sort key (KyGfxSortKey.h), a callback
// and a block of bytes copied into the frame's command memory, and for draws a
// shared material and optionally a shared mesh. Once a frame, submitFrame
// hands the frame to the drawing side, which radix-sorts it by key (equal
// keys keep their submission order), walks it binding only the material,
// mesh and depth-stencil state that change, and calls each callback with its
// data block.
//
// Threads: everything here is main-thread API except what the callbacks call
// (getRenderCamera, getRenderKey and the other getRender* queries), which runs
// on the drawing thread: the queue's render thread when init asked for one,
// otherwise the main thread inside submitFrame. The main-thread API checks its
// caller in debug and sanitizer builds; the hand-over of a frame to the
// render thread is KyWorker's. At most one frame is in
// flight; the device moves with it (released before the kick, taken back by
// flush). Main-thread code calls flush before it creates, changes or frees a
// device object, or data outside its command blocks, that a queued frame may
// still read.
//
// Shared resources: a material or mesh freed by its last release is never
// touched again by a callback or the walk. The release waits for the frame in
// flight, and when commands queued since the last submitFrame still name the
// object it is kept (out of the lists) until the frame holding them is drawn.
#include "KyArray.h"
#include "KyCamera.h"
#include "KyColor.h"
#include "KyGfx.h"
#include "KyGfxSortKey.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxSortMesh.h"
#include "KyHook.h"
#include "KySystemComponent.h"
#include "KyThreadCheck.h"
#include "KyWorker.h"

#include <cstddef>
#include <cstdint>
#include <string>

class KyDepthStencilState;
class KyGfxSortDevStat;
class KyPipelineState;
class KyShaderProgram;

// What the game's frame composer adds to every sort material: a record made
// when the material is created (main thread) and applied whenever the walk
// binds the material (drawing thread), and a call at every frame hand-off.
class KyGfxSortMaterialHooks {
public:
    virtual ~KyGfxSortMaterialHooks() = default;
    // A new record for `material` and the function that frees it; null
    // (nothing attached) when the game has no composer.
    virtual void* createMaterialExtension(KyGfxSortMaterial& material,
                                          KyGfxSortMaterial::ExtensionDeleter& deleter) = 0;
    virtual void applyMaterialExtension(void* extension, KyShaderProgram* program) = 0;
    virtual void onFrameSubmitted() = 0;
};

// Draws or changes device state; `data` is the command's block (or the
// block of the most recent allocation before it was queued).
using KyGfxSortCallback = void (*)(void* data);

// What a light-state command replaces: the 8 bytes of ambient data, then the
// 48 bytes of light data.
struct KyGfxSortLightState {
    KyColor ambientColor;
    KyColor secondColor;
    float vector[4];
    float direction[4];  // the directional light's world direction (x, y, z, unused)
    KyColor frontColor;
    KyColor backColor;
    KyColor specularColor;
    uint32_t extra;
};
static_assert(sizeof(KyGfxSortLightState) == 56);

class KyGfxSort : public KySystemComponentT<KyGfxSort> {
public:
    static constexpr const char* kComponentName = "KyGfxSort";
    static constexpr int kReservedMaterials = 512;
    static constexpr int kReservedMeshes = 512;
    static constexpr int kReservedCommandBytes = 524288;
    static constexpr int kReservedEntries = 8192;
    static constexpr int kReservedRadixBytes = 262144;
    static constexpr uint32_t kBuiltInAlignment = 16;

    // Change counters of one walk of the sorted commands.
    struct DrawStats {
        int materialChanges = 0;
        int meshChanges = 0;
        int pipelineStateChanges = 0;
        int constantChanges = 0;
        int textureChanges = 0;
        int vertexBufferChanges = 0;
        int indexBufferChanges = 0;
    };

    // Filled by the layers above. frameHandOff runs in submitFrame after the
    // command buffers were swapped and before the drawing side starts the new
    // frame (the render thread is idle then): double-buffered per-frame data
    // of other subsystems (the light lists) swaps there without a lock.
    struct Hooks {
        KyHook<void()> frameHandOff{"KyGfxSort.frameHandOff"};
    };
    static Hooks& hooks();

    KyGfxSort();
    ~KyGfxSort() override;

    // --- component -------------------------------------------------------------
    // Reserves the lists, command memories and sort scratch; with
    // `renderThread` starts the render thread. Always true.
    bool init(bool renderThread);
    // Registers tickDecision in "Decision"; with a device, creates the
    // depth-stencil state of each translucency type; with the developer
    // statistics, makes the "GfxSort" page and its key breakdown.
    void postInit() override;
    // Flushes, drops the commands queued after the last frame, removes the tick
    // handler and drops the depth-stencil states.
    void preRelease() override;
    // Flushes, then stops and joins the render thread.
    void release() override;

    // --- key state ------------------------------------------------------------
    // Each replaces one field of the key state that every submit ORs in.
    void setFullScreenLayer(KyGfxSortFullScreenLayer layer);
    void setViewport(int viewport);         // 0..7 (low 3 bits kept)
    void setReflectionLayer(int layer);     // 0 reflection pass, 1 normal drawing
    void setViewportLayer(KyGfxSortViewportLayer layer);
    uint64_t getKeyState() const { return m_keyState; }
    int getViewport() const { return int((m_keyState >> KyGfxSortKey::kViewportShift) & 7); }

    // --- queuing (main thread) --------------------------------------------------
    // A block of `size` bytes at the next multiple of `alignment` (a power of
    // two; 0 counts as 1) in the frame's command memory, which becomes the data
    // of every command queued until the next allocation. The pointer is valid
    // until the next allocation.
    void* allocateCommandData(uint32_t size, uint32_t alignment);
    // Key: type << 45 | key state | sequence.
    void submitCommand(uint32_t translucencyType, uint32_t sequence, KyGfxSortCallback callback);
    // Front to back; `mesh` may be null.
    void submitDrawCommand(uint32_t translucencyType, KyGfxSortMaterial* material, KyGfxSortMesh* mesh,
                           KyGfxSortCallback callback, float depth);
    // Back to front.
    void submitTranslucentDrawCommand(uint32_t translucencyType, KyGfxSortMaterial* material, KyGfxSortMesh* mesh,
                                      KyGfxSortCallback callback, float depth);
    void submitCommand(KyGfxSortTranslucencyType type, uint32_t sequence, KyGfxSortCallback callback) {
        submitCommand(uint32_t(type), sequence, callback);
    }
    void submitDrawCommand(KyGfxSortTranslucencyType type, KyGfxSortMaterial* material, KyGfxSortMesh* mesh,
                           KyGfxSortCallback callback, float depth) {
        submitDrawCommand(uint32_t(type), material, mesh, callback, depth);
    }
    void submitTranslucentDrawCommand(KyGfxSortTranslucencyType type, KyGfxSortMaterial* material,
                                      KyGfxSortMesh* mesh, KyGfxSortCallback callback, float depth) {
        submitTranslucentDrawCommand(uint32_t(type), material, mesh, callback, depth);
    }
    // Copies the camera; it becomes the render camera when its command runs.
    // Keyed under viewport layer Begin, translucency Begin; the key state
    // keeps its viewport layer.
    void submitCamera(const KyCamera& camera, int sequence);
    // Keyed under viewport layer Begin, translucency Begin, sequence 1.
    void submitFogColor(const KyColor& color);
    // 8 bytes of ambient data and 48 of light data; translucency Begin,
    // sequence 0, under the key state as it is.
    void submitLightState(const void* ambient8, const void* light48);

    // --- drawing-thread state (read by callbacks) ------------------------------
    const KyCamera& getRenderCamera() const { return m_renderCamera; }
    const KyColor& getRenderFogColor() const { return m_renderFogColor; }
    const KyGfxSortLightState& getRenderLightState() const { return m_renderLightState; }
    uint64_t getRenderKey() const { return m_renderKey; }
    int getRenderViewport() const { return int((m_renderKey >> KyGfxSortKey::kViewportShift) & 7); }
    int getRenderReflectionLayer() const { return int((m_renderKey >> KyGfxSortKey::kReflectionShift) & 1); }

    // --- shared resources (main thread) ----------------------------------------
    // Finds the material of (pipeline, constants, textures) or makes one; the
    // caller owns one reference either way.
    KyGfxSortMaterial* createMaterial(KyPipelineState* pipeline, const KyGfxSortMaterialDesc& desc);
    // Null is ignored.
    void releaseMaterial(KyGfxSortMaterial* material);
    KyGfxSortMesh* createMesh(const KyGfxSortMeshDesc& desc);
    void releaseMesh(KyGfxSortMesh* mesh);

    // --- frame (main thread) -----------------------------------------------------
    // Once per frame after the draw handlers: hands the queued frame to the
    // drawing side (or draws and presents it inline).
    void submitFrame();
    // Waits for the frame on the render thread, takes the device back and
    // presents it; nothing when no frame is pending.
    void flush();

    // --- frame serials (main thread) --------------------------------------------
    // Frames are numbered from 1 in the order they are handed over. The
    // frame being queued now (its commands go to the next submitFrame).
    uint64_t getFrameSerial() const { return m_frameSerial; }
    // Every frame up to this one has been drawn (0: none yet).
    uint64_t getDrawnSerial() const { return m_drawnSerial; }
    // Whether frame `serial` was handed over and its drawing may still be
    // running: data its commands point at must not change until flush.
    bool isFrameInFlight(uint64_t serial) const { return serial > m_drawnSerial && serial < m_frameSerial; }

    // --- queries ------------------------------------------------------------------
    bool hasRenderThread() const { return m_worker.hasThread(); }
    bool isFramePending() const { return m_worker.isKicked(); }
    int getMaterialCount() const { return m_materials.size(); }
    KyGfxSortMaterial* getMaterial(int index) const { return m_materials[index]; }
    int getMeshCount() const { return m_meshes.size(); }
    KyGfxSortMesh* getMesh(int index) const { return m_meshes[index]; }
    // Commands and bytes queued since the last submitFrame.
    int getSubmitEntryCount() const { return m_buffers[m_submitIndex].entries.size(); }
    int getSubmitMemorySize() const { return m_buffers[m_submitIndex].memory.size(); }
    // Key of queued entry `index` (since the last submitFrame).
    uint64_t getSubmitKey(int index) const { return m_buffers[m_submitIndex].entries[index].key; }
    // The counters of the last completed walk; read after flush.
    const DrawStats& getLastDrawStats() const { return m_lastStats; }
    // Seconds of "Decision" steps since start (the shader constant "gTime").
    float getTime() const { return m_time; }
    // The composer's material hooks; empty, the queue makes no extensions.
    static KyHook<KyGfxSortMaterialHooks*>& materialHooks() { return s_materialHooks; }
    // Asks the hooks for the record of every live material that has none:
    // materials made before the game's composer existed (the engine's own,
    // made at start-up) then carry one like those made later, and count as
    // readers of the passes their programs sample. Main thread; waits for
    // the drawing thread first.
    void extendMaterials();

    // The state bound for a translucency type (null before postInit or
    // without a device).
    KyDepthStencilState* getDepthStencilState(int translucencyType) const;
    // The statistics page's lines ("Material Count: …" to "IndexBuffer Changes: …");
    // main thread, after flush.
    size_t formatDevStats(char* text, size_t size) const;
    // The key breakdown of the "GfxSort" page (null without the developer
    // statistics).
    KyGfxSortDevStat* getDevStat() const { return m_devStat; }
    // The page's whole text for the frame queued since the last submitFrame:
    // the counters, then the breakdown of its keys.
    std::string formatDevStatPage();
    // Adds a "Decision" step to the time.
    void tickDecision(float step);

    // Stable radix sort of keys with their indices, most significant digit
    // first over only the bits where the keys of a run differ; short runs
    // end in an insertion sort. `temp` must hold 12 bytes per key; keys and
    // order end sorted in place.
    static void radixSort(uint64_t* keys, int32_t* order, int count, uint8_t* temp);

    // The depth-stencil parameters the walk binds for each translucency type.
    static KyDepthStencilStateParams depthStencilParamsFor(int translucencyType);

    // Drawing side, inside a draw callback: binds `next` over `previous` as
    // the walk binds a command's material (pipeline, frame and material
    // constants, textures, the extension's constants). A callback that draws
    // part of its work with another material binds its command's own
    // material back before it returns.
    void bindMaterialInDraw(const KyGfxSortMaterial* previous, const KyGfxSortMaterial* next) {
        if (next) bindMaterial(previous, next);
    }

private:
    struct Entry {
        uint64_t key;
        KyGfxSortCallback callback;
        KyGfxSortMaterial* material;
        KyGfxSortMesh* mesh;
        uint32_t dataOffset;
        uint16_t translucencyType;  // index into the depth-stencil table
    };
    struct FrameBuffer {
        KyArray<uint8_t> memory;
        KyArray<Entry> entries;
    };

    void submitEntry(uint64_t key, uint32_t translucencyType, KyGfxSortMaterial* material, KyGfxSortMesh* mesh,
                     KyGfxSortCallback callback);
    void* allocateBuiltIn(uint32_t size);
    void sortCommands();
    void drawCommands();
    void bindMaterial(const KyGfxSortMaterial* previous, const KyGfxSortMaterial* next);
    void bindMaterialState(const KyGfxSortMaterial* previous, const KyGfxSortMaterial* next);
    void setGlobalConstants(const KyGfxSortMaterial* material);
    // The render thread's job: sort and draw the handed-over frame.
    void renderFrame();
    // Frees the materials and meshes kept for the frame that was just drawn.
    void freeRetiredDrawn();
    void freeRetiredQueued();
    bool isQueued(const void* object) const;

    static void cameraCallback(void* data);
    static void fogColorCallback(void* data);
    static void lightStateCallback(void* data);

    // Main thread.
    KyArray<KyGfxSortMaterial*> m_materials;  // descending (pipeline, constants hash, textures hash)
    KyArray<KyGfxSortMesh*> m_meshes;         // ascending (vertex buffer, index buffer)
    // Freed objects that commands queued since the last submitFrame still
    // name, and those the frame in flight names.
    KyArray<KyGfxSortMaterial*> m_retiredMaterialsQueued, m_retiredMaterialsDrawn;
    KyArray<KyGfxSortMesh*> m_retiredMeshesQueued, m_retiredMeshesDrawn;
    uint32_t m_lastDataOffset = 0;
    uint64_t m_keyState = 0;
    uint64_t m_frameSerial = 1;
    uint64_t m_drawnSerial = 0;
    float m_time = 0.0f;
    bool m_tickRegistered = false;

    // Swapped by the main thread while the drawing side is idle.
    FrameBuffer m_buffers[2];
    int m_submitIndex = 0;
    int m_drawIndex = 1;
    float m_drawTime = 0.0f;  // m_time as the drawn frame was handed over
    KyDepthStencilState* m_depthStates[kKyGfxSortTranslucencyTypeCount] = {};

    // Drawing side.
    KyArray<uint64_t> m_sortKeys;
    KyArray<int32_t> m_sortOrder;
    KyArray<uint8_t> m_radixTemp;
    uint64_t m_renderKey = 0;
    KyCamera m_renderCamera;
    KyColor m_renderFogColor;
    KyGfxSortLightState m_renderLightState = {};
    DrawStats m_stats;
    DrawStats m_lastStats;

    // Hands the drawing side's state (the draw buffer, the sort scratch and
    // the device) to the render thread for one frame per kick. Only kicked
    // once its thread runs; without one submitFrame draws inline.
    KyWorker m_worker;
    KyThreadCheck m_threadCheck;  // the main thread's calls
    KyGfxSortDevStat* m_devStat = nullptr;
    KyArray<uint64_t> m_devStatKeys;

    inline static KyHook<KyGfxSortMaterialHooks*> s_materialHooks{"KyGfxSort.materialHooks"};
};
