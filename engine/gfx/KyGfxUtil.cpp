/*
 * Owns the resources drawing code shares: engine shaders, font drawing, two plain textures,
 * default vertex colors, depth states and a growing quad index list. It also mirrors four graphics
 * settings from the configuration through handlers registered for the object's lifetime.
 * Construction needs no device; init creates the device resources and release frees them, also
 * from the destructor. The submit functions take another path: they copy their arguments into
 * queue memory, and a callback later applies them to the device.
 */
#include "KyGfxUtil.h"

#include "KyAssetFactory.h"
#include "KyConfigManager.h"
#include "KyDepthStencilState.h"
#include "KyGfxSort.h"
#include "KyLog.h"
#include "KyMaterialAsset.h"
#include "KyCubeTextureAsset.h"
#include "KyTextureAsset.h"
#include "KyTexture.h"
#include "KyVertexBuffer.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <string>
#include <utility>

namespace {
// Each key is used three times, to read the setting, to add its handler and to remove it, so the
// spelling is kept in one place.
constexpr const char* kLowTextureLOD = "Gfx/LowTextureLOD";
constexpr const char* kShaderLOD = "Gfx/ShaderLOD";
constexpr const char* kSceneComplexity = "Gfx/SceneComplexity";
constexpr const char* kModelComplexity = "Gfx/ModelComplexity";

// Static storage, not part of an object: code that asks for the same slot gets the same bytes.
alignas(16) uint8_t g_scratchPads[KyGfxUtil::kScratchPadSlots][KyGfxUtil::kScratchPadBytes];
std::atomic<uint32_t> g_scratchPadDrops{0};

struct ClearData {
    uint32_t flags;
    KyColor color;
    float depth;
};
// 4 bytes of flags, 4 of color and 4 of depth: the size shows there is no padding, so each byte
// copied into the queue is a real field.
static_assert(sizeof(ClearData) == 12);

// `data` is the copy made by submitWithData. It is copied back into a typed local, as in the
// callbacks below, instead of reading the raw memory through a cast pointer.
void clearCallback(void* data) {
    ClearData d;
    std::memcpy(&d, data, sizeof(d));
    if (KyGfx* gfx = KyGfx::instance()) gfx->clear(d.flags, &d.color, d.depth);
}

void setRenderTargetCallback(void* data) {
    KyGfxSetRenderTargetParams p;
    std::memcpy(&p, data, sizeof(p));
    if (KyGfx* gfx = KyGfx::instance()) gfx->setRenderTarget(p);
}

void setViewportCallback(void* data) {
    KyRect r;
    std::memcpy(&r, data, sizeof(r));
    if (KyGfx* gfx = KyGfx::instance()) gfx->setViewport(r);
}

// T must be trivially copyable, since its bytes are copied in and out and no destructor runs. The
// copy lives in queue memory, so the caller's value may go out of scope before the callback runs.
// Without a queue the command is dropped.
template <typename T>
void submitWithData(const T& value, uint32_t sequence, KyGfxSortCallback callback) {
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    std::memcpy(sort->allocateCommandData(sizeof(T), 16), &value, sizeof(T));
    // Begin is the lowest translucency type, so under the same key state these commands sort ahead
    // of opaque and translucent drawing; `sequence` orders them among themselves.
    sort->submitCommand(KyGfxSortTranslucencyType::Begin, sequence, callback);
}
}  // namespace

KyGfxUtil::KyGfxUtil() {
    // Both lists start with a neutral entry, identity and scale 1, so there is a current value
    // before anything is pushed.
    m_matrices.push_back(KyMatrix::kIdentity);
    m_textScales.push_back(1.0f);
    ensureQuadIndices(kInitialQuads);
    // Current values are read before the handlers are added; from then on the handlers deliver
    // changes. The handlers capture `this`, so the destructor must remove them.
    readSettings();
    if (KyConfigManager* config = KyConfigManager::instance()) {
        config->addBoolHandler(kLowTextureLOD, this, [this](bool v) { onLowTextureLODChanged(v); });
        config->addIntHandler(kShaderLOD, this, [this](int32_t v) { onShaderLODChanged(v); });
        config->addIntHandler(kSceneComplexity, this, [this](int32_t v) { onSceneComplexityChanged(v); });
        config->addIntHandler(kModelComplexity, this, [this](int32_t v) { onModelComplexityChanged(v); });
    }
}

KyGfxUtil::~KyGfxUtil() {
    // The shader detail is static state of KyMaterialAsset and would outlive this object, so it is
    // put back to 0.
    KyMaterialAsset::setShaderDetail(0);
    if (KyConfigManager* config = KyConfigManager::instance()) {
        config->removeBoolHandler(kLowTextureLOD, this);
        config->removeIntHandler(kShaderLOD, this);
        config->removeIntHandler(kSceneComplexity, this);
        config->removeIntHandler(kModelComplexity, this);
    }
    release();
}

// A setting missing from the configuration keeps its default rather than
// being read through a null pointer. Stored as they stand, without clamping.
void KyGfxUtil::readSettings() {
    KyConfigManager* config = KyConfigManager::instance();
    if (!config) return;
    if (const bool* b = config->findBool(kLowTextureLOD)) lowTextureLOD = *b;
    if (const int32_t* i = config->findInt(kShaderLOD)) shaderLOD = *i;
    // Runs even if the setting was missing, so the material assets get the default of shaderLOD
    // too.
    KyMaterialAsset::setShaderDetail(shaderLOD);
    if (const int32_t* i = config->findInt(kSceneComplexity)) sceneComplexity = *i;
    if (const int32_t* i = config->findInt(kModelComplexity)) modelComplexity = *i;
}

// Sets the new detail first, so that materials reload under it, then reloads the loaded materials
// that have LOD programs. Textures are held meanwhile, because a reloading material may drop the
// last reference to a texture it is about to ask for again.
void KyGfxUtil::onShaderLODChanged(int32_t value) {
    shaderLOD = value;
    KyMaterialAsset::setShaderDetail(value);
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory) return;
    // Loaded textures in key order (the table's own order depends on its
    // buckets), one reference each while the materials reload.
    std::vector<std::pair<uint32_t, KyAsset*>> textures;
    for (const auto& [key, asset] : factory->getLoadedAssets())
        if (asset->getTypeRecord() == &KyTextureAsset::kTypeRecord ||
            asset->getTypeRecord() == &KyCubeTextureAsset::kTypeRecord)
            textures.emplace_back(key, asset);
    std::sort(textures.begin(), textures.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<KyAsset*> held;
    // Asking the factory for an asset by its own type and name takes the extra reference. Only
    // assets it returned are recorded, so the releases at the end match.
    for (const auto& entry : textures)
        if (KyAsset* again = factory->createAsset(entry.second->getTypeName(), entry.second->getName().c_str()))
            held.push_back(again);
    // Works from a list of names and looks each one up again, so a material that is gone by its
    // turn is found as null and skipped.
    for (const std::string& name : factory->getAssetNames<KyMaterialAsset>()) {
        auto* material = static_cast<KyMaterialAsset*>(factory->findAsset("KyMaterialAsset", name.c_str()));
        if (material && material->isA(&KyMaterialAsset::kTypeRecord) && material->hasLodPrograms())
            factory->reloadAsset(material);
    }
    for (KyAsset* asset : held) factory->releaseAsset(asset);
}

// Returns null if the device can't create the texture; otherwise the caller owns the reference,
// which release() drops for the two default textures.
KyTexture* KyGfxUtil::createFilledTexture(KyGfx* gfx, const KyColor& color) {
    KyTextureParams params;  // wrap, wrap, linear, linear, no mips
    KyTexture* texture = gfx->createTexture(kDefaultTextureSize, kDefaultTextureSize, 0, KyGfxFormat::Rgba8, params);
    if (!texture) return nullptr;
    std::vector<KyColor> texels(size_t(kDefaultTextureSize) * kDefaultTextureSize, color);
    texture->setData(0, texels.data(), uint32_t(texels.size() * sizeof(KyColor)));
    return texture;
}

// Returns true without a device, leaving the resources null. On failure after the shader sets,
// what was already made stays until release().
bool KyGfxUtil::init() {
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return true;  // tools and tests without a device
    if (!m_basicShaders.init()) return false;
    if (!initShaderSets()) {
        // Nothing half-loaded: every shader getter answers null again.
        m_dropShadowShaders.release();
        m_blobShadow.release();
        m_shadowShaders.release();
        m_depthShaders.release();
        m_basicShaders.release();
        return false;
    }
    if (!m_fontDraw.init()) return false;
    // Every text line's quads index the shared list: grown here, on the main
    // thread, so draw callbacks never grow it.
    if (m_fontDraw.isLoaded()) ensureQuadIndices(KyFontDraw::kMaxQuadsPerLine);
    m_whiteTexture = createFilledTexture(gfx, KyColor(255, 255, 255, 255));
    if (!m_whiteTexture) return false;
    m_blackTexture = createFilledTexture(gfx, KyColor(0, 0, 0, 255));
    if (!m_blackTexture) return false;
    m_vertexColors = gfx->createVertexBuffer(kDefaultVertexColors * 4, 0);
    if (!m_vertexColors) return false;
    std::vector<KyColor> colors(kDefaultVertexColors, KyColor(0, 0, 0, 255));
    m_vertexColors->setData(colors.data(), uint32_t(colors.size() * sizeof(KyColor)));
    // Position matters, as users pick a state by index: setDefaultRenderStates takes entry 0, the
    // Less comparison.
    const KyDepthStencilStateParams states[5] = {{KyGfxCompareFunc::Less, 1},
                                                 {KyGfxCompareFunc::LessEqual, 1},
                                                 {KyGfxCompareFunc::Always, 0},
                                                 {KyGfxCompareFunc::Always, 1},
                                                 {KyGfxCompareFunc::Always, 0}};
    for (int i = 0; i < 5; ++i) m_depthStates[i] = gfx->createDepthStencilState(states[i]);
    return true;
}

bool KyGfxUtil::initShaderSets() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    // As the basic shaders: a run without any shader content keeps going
    // without the sets; content that lists shaders must hold all twelve.
    if (!factory || !KyBasicShaders::isContentListed()) return true;
    // Loading order is depth, shadow, blob shadow, drop shadow; the blob shadow shader is loaded
    // just before the third set. The first failure is logged and ends the loop, and init then
    // releases all of them.
    KyEngineShaderSet* sets[3] = {&m_depthShaders, &m_shadowShaders, &m_dropShadowShaders};
    for (int i = 0; i < 3; ++i) {
        if (i == 2 && !m_blobShadow.init()) {
            kyLog("Engine shader Engine/BlobShadow failed to load\n");
            return false;
        }
        std::string failed;
        if (!sets[i]->init(&failed)) {
            kyLog("Engine shader %s failed to load\n", failed.c_str());
            return false;
        }
    }
    return true;
}

// Can run after a partial init or more than once: pointers are tested before use and set to null
// afterwards. The vertex buffer is deleted outright because this object is its sole owner, while
// textures and depth states only lose a reference.
void KyGfxUtil::release() {
    m_fontDraw.release();
    m_dropShadowShaders.release();
    m_blobShadow.release();
    m_shadowShaders.release();
    m_depthShaders.release();
    m_basicShaders.release();
    if (m_whiteTexture) m_whiteTexture->removeRef();
    if (m_blackTexture) m_blackTexture->removeRef();
    m_whiteTexture = m_blackTexture = nullptr;
    delete m_vertexColors;
    m_vertexColors = nullptr;
    for (KyDepthStencilState*& s : m_depthStates) {
        if (s) s->removeRef();
        s = nullptr;
    }
}

// Grows the list and never shrinks it. Growing can move the storage, so pointers from
// getQuadIndices are good only until the next larger request.
bool KyGfxUtil::ensureQuadIndices(int32_t quads) {
    if (quads > kMaxQuads) return false;
    // Six indices make two triangles, so only quads not yet present are written and the earlier
    // ones keep their values.
    const int32_t existing = int32_t(m_quadIndices.size() / 6);
    if (existing >= quads) return true;
    m_quadIndices.resize(size_t(quads) * 6);
    for (int32_t q = existing; q < quads; ++q) {
        uint16_t* i = &m_quadIndices[size_t(q) * 6];
        // Each quad uses four consecutive vertices. Quad 2 starts at vertex 8 and gives 8, 9, 10
        // and 8, 10, 11, two triangles sharing the diagonal 8-10. Indices are 16 bits wide, so the
        // largest usable vertex is 65535.
        const uint16_t b = uint16_t(4 * q);
        i[0] = b;
        i[1] = uint16_t(b + 1);
        i[2] = uint16_t(b + 2);
        i[3] = b;
        i[4] = uint16_t(b + 2);
        i[5] = uint16_t(b + 3);
    }
    return true;
}

// Null means more than kMaxQuads were requested. The list may hold more quads than asked for, so
// draw with your own count.
const uint16_t* KyGfxUtil::getQuadIndices(int32_t quads) {
    return ensureQuadIndices(quads) ? m_quadIndices.data() : nullptr;
}

uint8_t* KyGfxUtil::getScratchPad(int slot) {
    return slot >= 0 && slot < kScratchPadSlots ? g_scratchPads[slot] : nullptr;
}

// Relaxed order is enough: the counter only has to lose no increments and does not guard other
// data.
void KyGfxUtil::countScratchPadDrop() { g_scratchPadDrops.fetch_add(1, std::memory_order_relaxed); }

uint32_t KyGfxUtil::getScratchPadDrops() { return g_scratchPadDrops.load(std::memory_order_relaxed); }

bool KyGfxUtil::setDefaultRenderStates() {
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return true;
    gfx->setDepthStencilState(m_depthStates[0]);
    gfx->setCullMode(KyGfxCullMode::Back);
    // Unbinds the first eight slots so textures from earlier drawing do not carry over.
    for (int s = 0; s < 8; ++s) gfx->setTexture(s, nullptr);
    return true;
}

void KyGfxUtil::submitClearCommand(uint32_t flags, const KyColor& color, float depth, uint32_t sequence) {
    submitWithData(ClearData{flags, color, depth}, sequence, &clearCallback);
}

void KyGfxUtil::submitSetRenderTargetCommand(const KyGfxSetRenderTargetParams& params, uint32_t sequence) {
    submitWithData(params, sequence, &setRenderTargetCallback);
}

void KyGfxUtil::submitSetViewportCommand(const KyRect& rect, uint32_t sequence) {
    submitWithData(rect, sequence, &setViewportCallback);
}
