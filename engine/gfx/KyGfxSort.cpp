/*
 * Collects draw commands with 64-bit sort keys, sorts them once a frame and runs them in key
 * order, binding the state that changes between neighbours. Two buffers alternate: the owner
 * thread fills one while the other is drawn, inline or by a worker thread. submitFrame swaps them;
 * flush waits for the worker, takes the device back and presents. Materials and meshes are shared
 * and kept in sorted lists whose positions go into the keys, and their deletion is put off while a
 * queued command points to them. The expected order is init, postInit, frames, preRelease,
 * release.
 */
#include "KyGfxSort.h"

#include "KyDepthStencilState.h"
#include "KyDevStat.h"
#include "KyGfxSortDevStat.h"
#include "KyGfx.h"
#include "KyIndexBuffer.h"
#include "KyPipelineState.h"
#include "KyShaderProgram.h"
#include "KyTickManager.h"
#include "KyVector2.h"
#include "KyVertexBuffer.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <type_traits>

static_assert(std::is_trivially_copyable_v<KyCamera>, "cameras are copied into command memory");

namespace {
// Depth compare and write per translucency type, Begin to End.
struct DepthStencilRow {
    KyGfxCompareFunc compare;
    bool write;
};
// Indexed by translucency type, so the rows have to follow the enum's order. DepthPass writes
// depth and ColorPass tests Equal without writing, so ColorPass draws where its depth matches what
// is stored. The Ui rows use Always and ignore depth.
constexpr DepthStencilRow kDepthStencilTable[] = {
    {KyGfxCompareFunc::Less, true},       {KyGfxCompareFunc::Less, true},       // Begin, Opaque
    {KyGfxCompareFunc::Less, true},       {KyGfxCompareFunc::Less, true},       // OneBitAlpha, Foliage
    {KyGfxCompareFunc::LessEqual, false}, {KyGfxCompareFunc::Less, false},      // Skybox, TireTrack
    {KyGfxCompareFunc::LessEqual, false}, {KyGfxCompareFunc::Less, false},      // BlobShadow, ModulateBelowWater
    {KyGfxCompareFunc::Less, false},      {KyGfxCompareFunc::Less, false},      // AdditiveBelowWater, WaterColor
    {KyGfxCompareFunc::Less, false},      {KyGfxCompareFunc::Less, false},      // HeatHazeGeo, HeatHazeEffect
    {KyGfxCompareFunc::Less, true},       {KyGfxCompareFunc::Equal, false},     // DepthPass, ColorPass
    {KyGfxCompareFunc::Less, false},      {KyGfxCompareFunc::Less, false},      // Modulate/AdditiveAboveWater
    {KyGfxCompareFunc::Less, true},       {KyGfxCompareFunc::Less, false},      // WaterDepth, ModulateClipWater
    {KyGfxCompareFunc::Less, false},      {KyGfxCompareFunc::Always, false},    // AdditiveClipWater, UiOpaque
    {KyGfxCompareFunc::Always, false},    {KyGfxCompareFunc::Always, false},    // UiModulate, UiAdditive
    {KyGfxCompareFunc::Less, true},                                             // End
};
static_assert(std::size(kDepthStencilTable) == size_t(kKyGfxSortTranslucencyTypeCount));

// Clamps types beyond the end to End, so the result can index both the table and m_depthStates.
uint16_t tableIndex(uint32_t translucencyType) {
    return uint16_t(std::min<uint32_t>(translucencyType, uint32_t(KyGfxSortTranslucencyType::End)));
}


// The pipeline state's creation number (0 for none): its identity in the
// material order, the same from run to run.
uint64_t pipelineIdentity(const KyPipelineState* pipeline) { return pipeline ? pipeline->getSerial() : 0; }

// Descending order of (pipeline identity, constants hash, textures hash):
// -1 when `m` sorts before the wanted material, 1 after, 0 equal.
int compareMaterial(const KyGfxSortMaterial* m, const KyPipelineState* pipeline, uint32_t constants,
                    uint32_t textures) {
    // Higher values come first in the list. With m on pipeline serial 7 and a wanted serial 3, 3 <
    // 7 gives -1 and the search goes on to the right of m.
    if (m->getPipelineState() != pipeline)
        return pipelineIdentity(pipeline) < pipelineIdentity(m->getPipelineState()) ? -1 : 1;
    if (m->getConstantsHash() != constants) return constants < m->getConstantsHash() ? -1 : 1;
    if (m->getTexturesHash() != textures) return textures < m->getTexturesHash() ? -1 : 1;
    return 0;
}

// Moves the tail up from the back, so nothing is overwritten before it is copied. The position may
// equal the old size, which appends.
template <typename T>
void insertAt(KyArray<T*>& list, int position, T* object) {
    list.push_back(nullptr);
    for (int i = list.size() - 1; i > position; --i) list[i] = list[i - 1];
    list[position] = object;
}

// Closes the gap by shifting instead of moving the last element in, since the binary searches in
// createMaterial and createMesh need the list to stay sorted.
template <typename T>
void removeFrom(KyArray<T*>& list, T* object) {
    int position = 0;
    while (position < list.size() && list[position] != object) ++position;
    if (position == list.size()) return;
    for (int i = position; i + 1 < list.size(); ++i) list[i] = list[i + 1];
    list.resize(list.size() - 1);
}

template <typename T>
void deleteAll(KyArray<T*>& list) {
    for (T* object : list) delete object;
    list.clear();
}

// Emptying the source leaves each object in one list, so that it is deleted once.
template <typename T>
void appendAll(KyArray<T*>& to, KyArray<T*>& from) {
    for (T* object : from) to.push_back(object);
    from.clear();
}
constexpr const char* kWhat = "KyGfxSort";
constexpr const char* kDevStatPage = "GfxSort";
}  // namespace

KyDepthStencilStateParams KyGfxSort::depthStencilParamsFor(int translucencyType) {
    // Out-of-range types are clamped at both ends: -1 reads row 0 (Begin) and 100 reads the End
    // row.
    const DepthStencilRow& row = kDepthStencilTable[tableIndex(uint32_t(std::max(translucencyType, 0)))];
    KyDepthStencilStateParams params;
    params.compare = row.compare;
    params.depthWrite = row.write ? 1 : 0;
    return params;
}

// The worker's job captures this, so the object must stay at one address.
KyGfxSort::KyGfxSort() : m_worker([this] { renderFrame(); }) {}

KyGfxSort::~KyGfxSort() {
    // Covers an owner that skipped release: the thread has to stop before the lists and states it
    // reads are torn down.
    if (m_worker.hasThread()) release();
    delete m_devStat;
    freeRetiredDrawn();
    freeRetiredQueued();
    for (KyDepthStencilState*& state : m_depthStates) {
        if (state) state->removeRef();
        state = nullptr;
    }
}

// --- component ----------------------------------------------------------------------

bool KyGfxSort::init(bool renderThread) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    m_materials.reserve(kReservedMaterials);
    m_meshes.reserve(kReservedMeshes);
    for (FrameBuffer& buffer : m_buffers) {
        buffer.memory.reserve(kReservedCommandBytes);
        buffer.entries.reserve(kReservedEntries);
    }
    m_sortKeys.reserve(kReservedEntries);
    m_sortOrder.reserve(kReservedEntries);
    m_radixTemp.reserve(kReservedRadixBytes);
    if (renderThread && !m_worker.hasThread()) {
        // SDL keeps per-thread state (the current GL context among it) that a
        // thread it did not create must free itself.
        m_worker.start("KyGfxSort", [] { SDL_TLSCleanup(); });
    }
    return true;
}

void KyGfxSort::postInit() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (KyTickManager* tick = KyTickManager::instance()) {
        tick->registerHandler(this, &KyGfxSort::tickDecision, KyTickPhase::Decision);
        m_tickRegistered = true;
    }
    if (KyGfx* gfx = KyGfx::instance()) {
        // Each slot owns one reference. An old state is released first, so that a second postInit
        // does not lose one. Without a device the slots are left as they are.
        for (int type = 0; type < kKyGfxSortTranslucencyTypeCount; ++type) {
            if (m_depthStates[type]) m_depthStates[type]->removeRef();
            m_depthStates[type] = gfx->createDepthStencilState(depthStencilParamsFor(type));
        }
    }
    if (KyDevStat* stat = KyDevStat::instance(); stat && !m_devStat) {
        m_devStat = new KyGfxSortDevStat();
        stat->addPage(kDevStatPage, 10, 10, 80, 80);
    }
}

void KyGfxSort::preRelease() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // The worker may still be drawing with the states released below, so it has to finish first.
    flush();
    // Commands queued after the last frame are never drawn.
    FrameBuffer& submit = m_buffers[m_submitIndex];
    submit.entries.clear();
    submit.memory.clear();
    m_lastDataOffset = 0;
    // Comes after the entries are cleared, because they held pointers to the retired objects.
    freeRetiredQueued();
    if (m_tickRegistered) {
        if (KyTickManager* tick = KyTickManager::instance()) tick->unregisterHandlers(this);
        m_tickRegistered = false;
    }
    for (KyDepthStencilState*& state : m_depthStates) {
        if (state) state->removeRef();
        state = nullptr;
    }
}

void KyGfxSort::release() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    flush();
    m_worker.quit();
    delete m_devStat;
    m_devStat = nullptr;
}

// --- key state ------------------------------------------------------------------------

void KyGfxSort::setFullScreenLayer(KyGfxSortFullScreenLayer layer) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // Replaces one field of m_keyState and keeps the rest; the final mask stops an oversized value
    // from spilling into neighbouring fields. The setting lasts until it is changed and affects
    // commands submitted later, not those already queued.
    m_keyState = (m_keyState & ~KyGfxSortKey::kFullScreenLayerMask) |
                 ((uint64_t(layer) << KyGfxSortKey::kFullScreenLayerShift) & KyGfxSortKey::kFullScreenLayerMask);
}

void KyGfxSort::setViewport(int viewport) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // Going through uint32_t keeps a negative number from being sign-extended into the upper 32
    // bits before the shift.
    m_keyState = (m_keyState & ~KyGfxSortKey::kViewportMask) |
                 ((uint64_t(uint32_t(viewport)) << KyGfxSortKey::kViewportShift) & KyGfxSortKey::kViewportMask);
}

void KyGfxSort::setReflectionLayer(int layer) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    m_keyState = (m_keyState & ~KyGfxSortKey::kReflectionMask) |
                 ((uint64_t(uint32_t(layer)) << KyGfxSortKey::kReflectionShift) & KyGfxSortKey::kReflectionMask);
}

void KyGfxSort::setViewportLayer(KyGfxSortViewportLayer layer) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    m_keyState = (m_keyState & ~KyGfxSortKey::kViewportLayerMask) |
                 ((uint64_t(layer) << KyGfxSortKey::kViewportLayerShift) & KyGfxSortKey::kViewportLayerMask);
}

// --- queuing --------------------------------------------------------------------------

void* KyGfxSort::allocateCommandData(uint32_t size, uint32_t alignment) {
    // Callers allocate, fill the block, then submit, as submitEntry records the offset of the
    // latest block. Commands submitted in a row without a new allocation share that block. The
    // pointer holds until the next allocation, which may move the memory; entries therefore store
    // offsets.
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    KyArray<uint8_t>& memory = m_buffers[m_submitIndex].memory;
    if (alignment == 0) alignment = 1;
    // Rounds the used size up to a multiple of the alignment: with 13 bytes used and alignment 8,
    // (13 + 7) / 8 * 8 = 16. The alignment is relative to the start of the memory.
    const uint64_t offset = (uint64_t(memory.size()) + alignment - 1) / alignment * alignment;
    memory.resize(int32_t(offset + size));
    m_lastDataOffset = uint32_t(offset);
    return memory.data() + offset;
}

void* KyGfxSort::allocateBuiltIn(uint32_t size) { return allocateCommandData(size, kBuiltInAlignment); }

void KyGfxSort::submitEntry(uint64_t key, uint32_t translucencyType, KyGfxSortMaterial* material,
                            KyGfxSortMesh* mesh, KyGfxSortCallback callback) {
    // The entry stores plain pointers and takes no reference; releaseMaterial and releaseMesh look
    // for them with isQueued before they delete.
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    KyArray<Entry>& entries = m_buffers[m_submitIndex].entries;
    entries.resize(entries.size() + 1);
    Entry& entry = entries[entries.size() - 1];
    entry.key = key;
    entry.callback = callback;
    entry.material = material;
    entry.mesh = mesh;
    entry.dataOffset = m_lastDataOffset;
    entry.translucencyType = tableIndex(translucencyType);
}

void KyGfxSort::submitCommand(uint32_t translucencyType, uint32_t sequence, KyGfxSortCallback callback) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // Having no material or mesh, such a command makes drawCommands forget the previous ones, so
    // the next draw binds from scratch. That is how a new camera or light reaches the program
    // constants.
    submitEntry(KyGfxSortKey::plain(translucencyType, m_keyState, sequence), translucencyType, nullptr, nullptr,
                callback);
}

void KyGfxSort::submitDrawCommand(uint32_t translucencyType, KyGfxSortMaterial* material, KyGfxSortMesh* mesh,
                                  KyGfxSortCallback callback, float depth) {
    // A null material or mesh takes index 0 in the key, the same as the first list element. This
    // affects sorting alone, since the entry keeps the null and drawCommands binds nothing for it.
    const uint64_t key = KyGfxSortKey::draw(translucencyType, m_keyState, material ? material->getSortIndex() : 0,
                                            mesh ? mesh->getSortIndex() : 0, depth);
    submitEntry(key, translucencyType, material, mesh, callback);
}

void KyGfxSort::submitTranslucentDrawCommand(uint32_t translucencyType, KyGfxSortMaterial* material,
                                             KyGfxSortMesh* mesh, KyGfxSortCallback callback, float depth) {
    const uint64_t key = KyGfxSortKey::translucentDraw(
        translucencyType, m_keyState, material ? material->getSortIndex() : 0, mesh ? mesh->getSortIndex() : 0, depth);
    submitEntry(key, translucencyType, material, mesh, callback);
}

void KyGfxSort::submitCamera(const KyCamera& camera, int sequence) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    std::memcpy(allocateBuiltIn(sizeof(KyCamera)), static_cast<const void*>(&camera), sizeof(KyCamera));
    // The Begin layer applies to this command alone, and the caller's layer is restored
    // afterwards. The viewport field is left as set, which lets each viewport queue its own
    // camera.
    const uint64_t saved = m_keyState;
    setViewportLayer(KyGfxSortViewportLayer::Begin);
    submitCommand(KyGfxSortTranslucencyType::Begin, uint32_t(sequence), &KyGfxSort::cameraCallback);
    m_keyState = saved;
}

void KyGfxSort::submitFogColor(const KyColor& color) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    std::memcpy(allocateBuiltIn(sizeof(KyColor)), &color, sizeof(KyColor));
    const uint64_t saved = m_keyState;
    setViewportLayer(KyGfxSortViewportLayer::Begin);
    submitCommand(KyGfxSortTranslucencyType::Begin, 1, &KyGfxSort::fogColorCallback);
    m_keyState = saved;
}

void KyGfxSort::submitLightState(const void* ambient8, const void* light48) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // The inputs become one block: 8 bytes of ambient at offset 0 and 48 bytes of light at offset
    // 8, 56 in all. The callback copies it out as one KyGfxSortLightState, so the split has to
    // match that struct's layout. Unlike the camera, it is queued in the caller's current viewport
    // layer.
    uint8_t* block = static_cast<uint8_t*>(allocateBuiltIn(sizeof(KyGfxSortLightState)));
    std::memcpy(block, ambient8, 8);
    std::memcpy(block + 8, light48, 48);
    submitCommand(KyGfxSortTranslucencyType::Begin, 0, &KyGfxSort::lightStateCallback);
}

void KyGfxSort::cameraCallback(void* data) {
    // Runs while drawing, on the worker if there is one. It fills the render-side copy that
    // setGlobalConstants reads, so the camera applies from this command's place in the sorted
    // order onwards.
    if (KyGfxSort* sort = instance()) std::memcpy(static_cast<void*>(&sort->m_renderCamera), data, sizeof(KyCamera));
}

void KyGfxSort::fogColorCallback(void* data) {
    if (KyGfxSort* sort = instance()) std::memcpy(&sort->m_renderFogColor, data, sizeof(KyColor));
}

void KyGfxSort::lightStateCallback(void* data) {
    if (KyGfxSort* sort = instance()) std::memcpy(&sort->m_renderLightState, data, sizeof(KyGfxSortLightState));
}

// --- shared resources --------------------------------------------------------------------

KyGfxSortMaterial* KyGfxSort::createMaterial(KyPipelineState* pipeline, const KyGfxSortMaterialDesc& desc) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    const uint32_t constants = desc.getConstantsHash();
    const uint32_t textures = desc.getTexturesHash();
    int low = 0, high = m_materials.size();
    // Binary search in the descending list. For serials 9, 5, 2 and a wanted 7: mid 1 holds 5, so
    // high becomes 1; mid 0 holds 9, so low becomes 1. The new material goes in at 1, giving 9, 7,
    // 5, 2.
    while (low < high) {
        const int mid = (low + high) / 2;
        const int order = compareMaterial(m_materials[mid], pipeline, constants, textures);
        if (order == 0) {
            m_materials[mid]->m_refCount.add();
            return m_materials[mid];
        }
        if (order < 0)
            low = mid + 1;
        else
            high = mid;
    }
    auto* material = new KyGfxSortMaterial(pipeline, desc);
    if (KyGfxSortMaterialHooks* hooks = s_materialHooks.peek()) {
        KyGfxSortMaterial::ExtensionDeleter deleter = nullptr;
        if (void* extension = hooks->createMaterialExtension(*material, deleter))
            material->setExtension(extension, deleter);
    }
    insertAt(m_materials, low, material);
    // Insertion shifts what follows, so the positions are renumbered. Keys already queued keep the
    // old numbers; that can cost that frame extra state changes but not a wrong bind, since
    // binding follows the entry's pointers.
    for (int i = 0; i < m_materials.size(); ++i) m_materials[i]->m_sortIndex = i;
    return material;
}

void KyGfxSort::extendMaterials() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    KyGfxSortMaterialHooks* hooks = s_materialHooks.peek();
    if (!hooks) return;
    // setExtension changes what the worker reads in bindMaterial, so no frame may be in flight.
    flush();
    for (KyGfxSortMaterial* material : m_materials) {
        if (material->getExtension()) continue;
        KyGfxSortMaterial::ExtensionDeleter deleter = nullptr;
        if (void* extension = hooks->createMaterialExtension(*material, deleter))
            material->setExtension(extension, deleter);
    }
}

// Scans the frame being filled. The frame being drawn is not covered, which is why the release
// methods flush first.
bool KyGfxSort::isQueued(const void* object) const {
    for (const Entry& entry : m_buffers[m_submitIndex].entries)
        if (entry.material == object || entry.mesh == object) return true;
    return false;
}

void KyGfxSort::releaseMaterial(KyGfxSortMaterial* material) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (!material || !material->m_refCount.drop()) return;
    // After flush, just the frame being filled can still need the material. If it does, the
    // material waits in the retired list until that frame has been drawn. It leaves m_materials at
    // once, so a new request for the same state builds a fresh one. The remaining sort indices
    // have a gap until the next insertion but still ascend.
    flush();
    removeFrom(m_materials, material);
    if (isQueued(material))
        m_retiredMaterialsQueued.push_back(material);
    else
        delete material;
}

KyGfxSortMesh* KyGfxSort::createMesh(const KyGfxSortMeshDesc& desc) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    int low = 0, high = m_meshes.size();
    // Meshes ascend by description, the reverse of the materials' order, and equality is tested on
    // the description itself, not on hashes. The search relies on operator< and operator==
    // agreeing.
    while (low < high) {
        const int mid = (low + high) / 2;
        const KyGfxSortMeshDesc& probe = m_meshes[mid]->getDesc();
        if (probe == desc) {
            m_meshes[mid]->m_refCount.add();
            return m_meshes[mid];
        }
        if (probe < desc)
            low = mid + 1;
        else
            high = mid;
    }
    auto* mesh = new KyGfxSortMesh(desc);
    insertAt(m_meshes, low, mesh);
    for (int i = 0; i < m_meshes.size(); ++i) m_meshes[i]->m_sortIndex = i;
    return mesh;
}

void KyGfxSort::releaseMesh(KyGfxSortMesh* mesh) {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    if (!mesh || !mesh->m_refCount.drop()) return;
    flush();
    removeFrom(m_meshes, mesh);
    if (isQueued(mesh))
        m_retiredMeshesQueued.push_back(mesh);
    else
        delete mesh;
}

// Call this when the last handed-over frame has finished drawing, as its entries point to these
// objects.
void KyGfxSort::freeRetiredDrawn() {
    deleteAll(m_retiredMaterialsDrawn);
    deleteAll(m_retiredMeshesDrawn);
}

void KyGfxSort::freeRetiredQueued() {
    deleteAll(m_retiredMaterialsQueued);
    deleteAll(m_retiredMeshesQueued);
}

// --- frame -----------------------------------------------------------------------------------

KyGfxSort::Hooks& KyGfxSort::hooks() {
    static Hooks h;
    return h;
}

void KyGfxSort::submitFrame() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // The previous frame must be finished and the device back before the buffers are swapped. With
    // a worker, this also presents that frame unless an earlier flush already did.
    flush();
    KyGfx* gfx = KyGfx::instance();
    if (gfx) {
        gfx->printDevStats();
        gfx->resetStats();
    }
    // Has to precede the swap: the page counts the commands in the submit buffer, which still
    // holds this frame.
    if (m_devStat) {
        const KyDevStat* stat = KyDevStat::instance();
        m_devStat->shown = stat && stat->isCurrentPage(kDevStatPage);
        if (m_devStat->shown) stat->printPage(kDevStatPage, formatDevStatPage().c_str());
    }
    std::swap(m_submitIndex, m_drawIndex);
    // The frame handed over carries the objects retired while it was queued.
    appendAll(m_retiredMaterialsDrawn, m_retiredMaterialsQueued);
    appendAll(m_retiredMeshesDrawn, m_retiredMeshesQueued);
    // A copy for this frame, as m_time may advance on the owner thread while the worker draws.
    m_drawTime = m_time;
    hooks().frameHandOff();
    if (gfx) gfx->preSubmitFrame();

    if (m_worker.hasThread()) {
        // The device goes with the frame and comes back in flush.
        if (gfx) gfx->releaseThreadOwnership();
        // From here until flush, the draw buffer, the sort arrays and the device belong to the
        // worker.
        m_worker.kick();
    } else {
        sortCommands();
        drawCommands();
        if (gfx) gfx->present();
        freeRetiredDrawn();
        // Inline drawing is done before the serial goes up: frame 5 sets m_drawnSerial to 5, then
        // m_frameSerial becomes 6.
        m_drawnSerial = m_frameSerial;
    }
    ++m_frameSerial;

    if (KyGfxSortMaterialHooks* hooks = s_materialHooks.peek()) hooks->onFrameSubmitted();
    // This buffer was drawn a frame ago and still has its old contents. Anything queued between
    // the swap and this point, for instance from a hook, is cleared with them.
    FrameBuffer& submit = m_buffers[m_submitIndex];
    m_lastDataOffset = 0;
    submit.memory.clear();
    submit.entries.clear();
}

void KyGfxSort::flush() {
    KY_ASSERT_OWNER_THREAD(m_threadCheck, kWhat);
    // With no kicked frame outstanding there is nothing to wait for or present, so repeated calls
    // return at once.
    if (!m_worker.isKicked()) return;
    m_worker.waitDone();
    // The serial went up after the kick, so the frame just finished is one lower: with
    // m_frameSerial at 6, frame 5 is drawn.
    m_drawnSerial = m_frameSerial - 1;
    if (KyGfx* gfx = KyGfx::instance()) {
        gfx->acquireThreadOwnership();
        gfx->present();
    }
    freeRetiredDrawn();
}

void KyGfxSort::renderFrame() {
    // The worker's job for one kick. It gives the device up at the end because flush takes
    // ownership again on the owner thread.
    KyGfx* gfx = KyGfx::instance();
    if (gfx) gfx->acquireThreadOwnership();
    sortCommands();
    drawCommands();
    if (gfx) gfx->releaseThreadOwnership();
}

// --- drawing side ------------------------------------------------------------------------------

namespace {

// Sorts keys[0, n) with their order entries, stably, by inserting each in
// turn: the end of the recursion, for runs too short to be worth a pass.
void insertionSort(uint64_t* keys, int32_t* order, size_t n) {
    for (size_t i = 1; i < n; ++i) {
        const uint64_t key = keys[i];
        const int32_t index = order[i];
        size_t j = i;
        // The strict comparison stops at an equal key, which keeps equal keys in their incoming
        // order.
        for (; j > 0 && keys[j - 1] > key; --j) {
            keys[j] = keys[j - 1];
            order[j] = order[j - 1];
        }
        keys[j] = key;
        order[j] = index;
    }
}

// One most-significant-digit step: the keys are dealt out stably by the
// highest window of bits where they differ (up to 11 bits, fewer for short
// runs), then each bucket is sorted the same way on the bits below.
void sortRun(uint64_t* keys, int32_t* order, size_t n, uint64_t* tempKeys, int32_t* tempOrder) {
    constexpr size_t kInsertionRun = 24;
    if (n <= kInsertionRun) {
        insertionSort(keys, order, n);
        return;
    }
    uint64_t differ = 0;
    // Collects the bits in which some key differs from the first. Zero means that the keys are all
    // equal and the run is already in order.
    for (size_t i = 1; i < n; ++i) differ |= keys[i] ^ keys[0];
    if (!differ) return;
    // About four keys a bucket, between 16 and 2048 buckets.
    const int lengthBits = 63 - __builtin_clzll(uint64_t(n));
    // n = 1024 gives lengthBits 10 and digitBits 8: 256 buckets, four keys each on average. n = 25
    // would give 2 and is raised to 4; from 8192 keys on it is 11.
    const int digitBits = lengthBits - 2 < 4 ? 4 : (lengthBits - 2 > 11 ? 11 : lengthBits - 2);
    const int high = 63 - __builtin_clzll(differ);
    // Puts the window's top on the highest differing bit: high 40 with 8 bits gives shift 33,
    // covering bits 33 to 40. With high 5 the window starts at bit 0.
    const int shift = high + 1 < digitBits ? 0 : high + 1 - digitBits;
    const uint32_t buckets = 1u << digitBits;
    const uint32_t mask = buckets - 1;
    uint32_t starts[2049];
    std::fill(starts, starts + buckets + 1, 0u);
    // Counts go one slot up, so after the running sum starts[v] is where bucket v begins and
    // starts[v + 1] where it ends. next is a copy that advances while dealing, leaving starts
    // intact for the recursion.
    for (size_t i = 0; i < n; ++i) ++starts[((keys[i] >> shift) & mask) + 1];
    for (uint32_t v = 1; v <= buckets; ++v) starts[v] += starts[v - 1];
    uint32_t next[2048];
    std::copy(starts, starts + buckets, next);
    for (size_t i = 0; i < n; ++i) {
        const uint32_t at = next[(keys[i] >> shift) & mask]++;
        tempKeys[at] = keys[i];
        tempOrder[at] = order[i];
    }
    std::memcpy(keys, tempKeys, 8 * n);
    std::memcpy(order, tempOrder, 4 * n);
    if (shift == 0) return;  // the window took every bit left
    // Keys in one bucket agree from bit shift upwards, so the next level works on lower bits and
    // the recursion ends. Each level puts about 16 KB of counters on the stack.
    for (uint32_t v = 0; v < buckets; ++v) {
        const uint32_t begin = starts[v], count = starts[v + 1] - begin;
        if (count > 1) sortRun(keys + begin, order + begin, count, tempKeys + begin, tempOrder + begin);
    }
}

}  // namespace

void KyGfxSort::radixSort(uint64_t* keys, int32_t* order, int count, uint8_t* temp) {
    // temp needs 12 bytes a key and alignment for uint64_t: for 100 keys, the keys take bytes 0 to
    // 799 and the order entries bytes 800 to 1199.
    if (count < 2) return;
    const size_t n = size_t(count);
    sortRun(keys, order, n, reinterpret_cast<uint64_t*>(temp), reinterpret_cast<int32_t*>(temp + 8 * n));
}

void KyGfxSort::sortCommands() {
    const KyArray<Entry>& entries = m_buffers[m_drawIndex].entries;
    const int n = entries.size();
    // Sorts keys together with entry indices and leaves the entries in place. The indices start in
    // submission order and the sort is stable, so commands with equal keys run in the order they
    // were submitted.
    m_sortKeys.resize(n);
    m_sortOrder.resize(n);
    m_radixTemp.resize(12 * n);
    for (int i = 0; i < n; ++i) {
        m_sortKeys[i] = entries[i].key;
        m_sortOrder[i] = i;
    }
    radixSort(m_sortKeys.data(), m_sortOrder.data(), n, m_radixTemp.data());
}

void KyGfxSort::drawCommands() {
    // Keeps the finished counts of the previous draw for formatDevStats while m_stats starts anew.
    // An empty frame rotates them too.
    m_lastStats = m_stats;
    m_stats = DrawStats();
    if (m_sortOrder.empty()) return;
    KyGfx* gfx = KyGfx::instance();
    FrameBuffer& frame = m_buffers[m_drawIndex];
    uint8_t* memory = frame.memory.data();
    const KyGfxSortMaterial* previousMaterial = nullptr;
    const KyGfxSortMesh* previousMesh = nullptr;
    uint16_t previousType = 0;
    for (int32_t index : m_sortOrder) {
        const Entry& entry = frame.entries[index];
        // The material's hooks read the key of the command they bind for
        // (its viewport, its translucency type).
        m_renderKey = entry.key;
        if (entry.material != previousMaterial && entry.material) {
            ++m_stats.materialChanges;
            bindMaterial(previousMaterial, entry.material);
        }
        // Assigned even when null: after a command without a material the next one is bound in
        // full, whatever the callback did to the device.
        previousMaterial = entry.material;
        if (entry.mesh != previousMesh && entry.mesh) {
            ++m_stats.meshChanges;
            KyVertexBuffer* previousVertices = previousMesh ? previousMesh->getVertexBuffer() : nullptr;
            KyIndexBuffer* previousIndices = previousMesh ? previousMesh->getIndexBuffer() : nullptr;
            // Buffers are compared, not meshes: moving between two meshes that share a vertex
            // buffer but not an index buffer calls setIndexBuffer alone.
            if (entry.mesh->getVertexBuffer() != previousVertices) {
                ++m_stats.vertexBufferChanges;
                if (gfx) gfx->setVertexBuffer(entry.mesh->getVertexBuffer());
            }
            if (entry.mesh->getIndexBuffer() != previousIndices) {
                ++m_stats.indexBufferChanges;
                if (gfx) gfx->setIndexBuffer(entry.mesh->getIndexBuffer());
            }
        }
        previousMesh = entry.mesh;
        if (entry.translucencyType != previousType) {
            if (gfx) gfx->setDepthStencilState(m_depthStates[entry.translucencyType]);
            previousType = entry.translucencyType;
        }
        if (entry.callback) entry.callback(memory + entry.dataOffset);
    }
}

void KyGfxSort::bindMaterial(const KyGfxSortMaterial* previous, const KyGfxSortMaterial* next) {
    bindMaterialState(previous, next);
    // The extension's constants follow the render target and the frame's
    // settings, not the material's hashes: applied at every bind.
    if (void* extension = next->getExtension())
        if (KyGfxSortMaterialHooks* hooks = s_materialHooks.peek())
            hooks->applyMaterialExtension(extension, next->getProgram());
}

void KyGfxSort::bindMaterialState(const KyGfxSortMaterial* previous, const KyGfxSortMaterial* next) {
    const KyPipelineState* previousPipeline = previous ? previous->getPipelineState() : nullptr;
    const uint32_t previousConstants = previous ? previous->getConstantsHash() : 0;
    const uint32_t previousTextures = previous ? previous->getTexturesHash() : 0;
    // With previous (P, 1, 5) and next (P, 2, 5) as pipeline, constants hash and textures hash,
    // the constants are set and the equal texture hash then returns early.
    if (next->getPipelineState() == previousPipeline) {
        if (next->getConstantsHash() != previousConstants) {
            ++m_stats.constantChanges;
            next->setMaterialConstants();
        }
        if (next->getTexturesHash() == previousTextures) return;
    } else {
        // A new pipeline gets global constants, material constants and textures in full, even
        // where the hashes match the previous material's.
        ++m_stats.pipelineStateChanges;
        if (KyGfx* gfx = KyGfx::instance()) gfx->setPipelineState(next->getPipelineState());
        setGlobalConstants(next);
        ++m_stats.constantChanges;
        next->setMaterialConstants();
    }
    ++m_stats.textureChanges;
    next->setTextures();
}

void KyGfxSort::setGlobalConstants(const KyGfxSortMaterial* material) {
    KyShaderProgram* program = material->getProgram();
    if (!program) return;
    using G = KyGfxSortMaterial;
    // Camera, light and fog colour come from the copies the callbacks filled, not from what the
    // owner thread is queuing meanwhile.
    const KyCamera& camera = m_renderCamera;
    const KyGfxSettings& settings = camera.getGfxSettings();
    const KyGfxSortLightState& light = m_renderLightState;
    auto handle = [material](G::GlobalConstant which) { return material->getGlobalConstant(which); };
    // Each setter ignores a null handle.
    program->setConstantMatrix(handle(G::ViewMatrix), camera.getView());
    program->setConstantMatrix(handle(G::ViewProjMatrix), camera.getViewProjection());
    program->setConstantVector3(handle(G::EyeWorld), camera.getEye());
    program->setConstantFloat2(handle(G::NearFarPlanes), camera.getNear(), camera.getFar());
    program->setConstantFloat(handle(G::Time), m_drawTime);
    program->setConstantColor4(handle(G::AmbLightColor), light.ambientColor);
    program->setConstantFloat3(handle(G::DirLightWorld), light.direction[0], light.direction[1], light.direction[2]);
    program->setConstantColor4(handle(G::DirLightFrontColor), light.frontColor);
    program->setConstantColor4(handle(G::DirLightBackColor), light.backColor);
    program->setConstantColor4(handle(G::DirLightSpecularColor), light.specularColor);
    // A zero or negative fog range means no fog gradient rather than a division by zero.
    const float fogRange = settings.fogEnd - settings.fogStart;
    program->setConstantFloat(handle(G::FogStart), settings.fogStart);
    // Start 100 and end 500 give 1 / 400 = 0.0025; start 500 and end 100 give 0.
    program->setConstantFloat(handle(G::FogInvRange), fogRange > 0.0f ? 1.0f / fogRange : 0.0f);
    program->setConstantColor3(handle(G::FogColor), m_renderFogColor);
    program->setConstantFloat(handle(G::DepthFogStart), settings.depthFogStart);
    program->setConstantFloat(handle(G::DepthFogInvRange),
                              settings.depthFogDistance > 0.0f ? 1.0f / settings.depthFogDistance : 0.0f);
    program->setConstantColor3(handle(G::DepthFogColor), settings.depthFogColor);
    if (KyGfx* gfx = KyGfx::instance()) program->setConstantVector4(handle(G::ClipPlane), *gfx->getClipPlane());
}

// --- queries -----------------------------------------------------------------------------------

KyDepthStencilState* KyGfxSort::getDepthStencilState(int translucencyType) const {
    // Out of range answers null here, where depthStencilParamsFor clamps. No reference is added:
    // the state stays owned by m_depthStates and goes with preRelease.
    if (translucencyType < 0 || translucencyType >= kKyGfxSortTranslucencyTypeCount) return nullptr;
    return m_depthStates[translucencyType];
}

void KyGfxSort::tickDecision(float step) { m_time += step; }

std::string KyGfxSort::formatDevStatPage() {
    char counters[1024];
    formatDevStats(counters, sizeof(counters));
    std::string page = counters;
    if (!m_devStat) return page;
    const FrameBuffer& submit = m_buffers[m_submitIndex];
    // The keys lie spread inside the entries, while draw takes a contiguous array. For an empty
    // queue it gets null and 0, as there is no first element to point to.
    m_devStatKeys.resize(submit.entries.size());
    for (int i = 0; i < submit.entries.size(); ++i) m_devStatKeys[i] = submit.entries[i].key;
    m_devStat->draw(page, m_devStatKeys.empty() ? nullptr : &m_devStatKeys[0], m_devStatKeys.size());
    return page;
}

size_t KyGfxSort::formatDevStats(char* text, size_t size) const {
    if (!text || size == 0) return 0;
    // Mixes two moments: entry count and memory belong to the frame being filled, the change
    // counts to an earlier drawn one. Memory is in whole kilobytes, so 1023 bytes print as 0K.
    const FrameBuffer& submit = m_buffers[m_submitIndex];
    const DrawStats& s = m_lastStats;
    const int n = snprintf(text, size,
                           "Material Count: %d\nMesh Count: %d\nCommand Entries: %d\nCommand Memory: %dK\n"
                           "Material Changes: %d\nMesh Changes: %d\nPipelineState Changes: %d\n"
                           "Const Changes: %d\nTexture Changes: %d\nVertexBuffer Changes: %d\n"
                           "IndexBuffer Changes: %d\n",
                           m_materials.size(), m_meshes.size(), submit.entries.size(), submit.memory.size() / 1024,
                           s.materialChanges, s.meshChanges, s.pipelineStateChanges, s.constantChanges,
                           s.textureChanges, s.vertexBufferChanges, s.indexBufferChanges);
    if (n < 0) return 0;
    // snprintf returns the length the full text would need. With size 16 and a text of 200
    // characters, 15 were written and 15 is returned.
    return std::min(size_t(n), size - 1);
}
