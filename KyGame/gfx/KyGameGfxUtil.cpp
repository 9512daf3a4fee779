/*
 * Loads the pipelines, materials and line textures behind the game's UI, front-end and water-spray
 * effects, builds decal and number textures on the CPU, and queues driver names and lightning
 * bolts. init fills the handles through load, and release empties them again, also after a load
 * that stopped halfway. The texture builders flush the draw queue, hold a picture asset just long
 * enough to read its pixels, and pass a new texture to the caller. A bolt is drawn in two steps:
 * the recording call copies its parameters into the queue's command data, and a callback later
 * turns them into triangle strips.
 */
#include "KyGameGfxUtil.h"

#include "KyAssetFactory.h"
#include "KyBasicShaders.h"
#include "KyCamera.h"
#include "KyFontDB.h"
#include "KyFontText.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxSortMaterialDesc.h"
#include "KyGfxUtil.h"
#include "KyLog.h"
#include "KyMatrix.h"
#include "KyPipelineState.h"
#include "KyPostProcess.h"
#include "KyRand.h"
#include "KyShaderAsset.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyTextureData.h"
#include "KyTextureDataAsset.h"
#include "KyVertexDeclaration.h"
#include "KyVertexDeclarationParams.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {
// Indexed by UiMaterial, so the order must follow the enumerators; loading and uiShaderName both
// rely on it.
const char* const kGameGfxUiShaders[KyGameGfxUtil::kUiMaterialCount] = {
    "UI/GrayScale", "UI/GrayScaleMask", "UI/Glitch", "UI/GlitchGrayScale", "UI/2dAR"};
const char* const kGameGfxFrontEndBasic = "PostProcess/FrontEnd/Basic";
const char* const kGameGfxFrontEndGlitch = "PostProcess/FrontEnd/Glitch";
const char* const kGameGfxWaterSpray = "WaterSpray";

// Ordinary alpha blending: source · alpha + target · (1 − alpha). An alpha of 0.25 keeps three
// quarters of what is already in the target.
KyPipelineStateParams gameGfxBlendParams() {
    KyPipelineStateParams p;
    p.blendOn = 1;
    p.srcBlend = KyGfxBlendMode::SrcAlpha;
    p.dstBlend = KyGfxBlendMode::InvSrcAlpha;
    p.colorWrite = 1;
    return p;
}

// A blended pipeline of the named shader asset with the layout; one
// reference for the caller, null when the asset or a device object is
// missing. The asset is released again: the pipeline keeps the program.
KyPipelineState* gameGfxBlendedPipeline(const char* shader, const KyVertexDeclarationParams& layout) {
    // Factory and device are used without a test; init has checked both before load can get here.
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyGfx* gfx = KyGfx::instance();
    KyShaderAsset* asset = factory->createAsset<KyShaderAsset>(shader);
    KyPipelineState* pipeline = nullptr;
    if (KyShaderProgram* program = asset ? asset->getProgram() : nullptr) {
        if (KyVertexDeclaration* declaration = gfx->createVertexDeclaration(layout, program)) {
            pipeline = gfx->createPipelineState(program, declaration, gameGfxBlendParams());
            // Our own reference is dropped whether or not the pipeline was made, so a failed
            // creation does not leak the declaration.
            declaration->removeRef();
        }
    }
    if (asset) factory->releaseAsset(asset);
    return pipeline;
}

// A texture-data asset held for the length of one texture build.
class KyGameGfxPicture {
public:
    // An empty name (no decal chosen) asks for nothing.
    explicit KyGameGfxPicture(const std::string& name) {
        if (KyAssetFactory* factory = KyAssetFactory::instance(); factory && !name.empty())
            m_asset = factory->createAsset<KyTextureDataAsset>(name.c_str());
    }
    ~KyGameGfxPicture() {
        // A non-null asset proves that the factory existed at construction; the factory has to
        // outlive this object.
        if (m_asset) KyAssetFactory::instance()->releaseAsset(m_asset);
    }
    // A copy would release the same asset a second time.
    KyGameGfxPicture(const KyGameGfxPicture&) = delete;
    KyGameGfxPicture& operator=(const KyGameGfxPicture&) = delete;
    // Null when the asset is missing.
    const KyTextureData* data() const { return m_asset ? &m_asset->getTextureData() : nullptr; }
    // Null unless the picture exists, is four bytes a pixel and has a level.
    const KyTextureData* rgba() const {
        // For the builders that read a single picture: a wrong format then looks the same as a
        // missing asset. Boat decals use data() instead, where a wrong format makes the whole
        // composition fail.
        const KyTextureData* d = data();
        return d && d->getFormat() == KyTextureData::FORMAT_RGBA && d->getLevelCount() > 0 ? d : nullptr;
    }

private:
    KyTextureDataAsset* m_asset = nullptr;
};

// mipChain changes nothing but the mip filter. The callers that pass false fill level 0 alone, so
// sampling must not blend in further levels. Clamping keeps one edge of a picture from bleeding
// into the opposite one.
KyTexture* gameGfxCreateTexture(int32_t width, int32_t height, bool mipChain) {
    KyGfx* gfx = KyGfx::instance();
    if (!gfx) return nullptr;
    KyTextureParams params;
    params.addressU = int32_t(KyGfxTextureAddress::Clamp);
    params.addressV = int32_t(KyGfxTextureAddress::Clamp);
    params.magFilter = int32_t(KyGfxTextureFilter::Linear);
    params.minFilter = int32_t(KyGfxTextureFilter::Linear);
    params.mipFilter = int32_t(mipChain ? KyGfxMipFilter::Linear : KyGfxMipFilter::None);
    return gfx->createTexture(width, height, 0, KyGfxFormat::Rgba8, params);
}

// Each texture builder calls this before it loads a picture or creates a texture. Without a queue
// there is nothing to flush.
void gameGfxFlush() {
    if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
}

// v & (v − 1) clears the lowest set bit: 64 & 63 is 0, while 96 & 95 leaves 64. The test for v > 0
// is needed because 0 would pass the bit test.
bool gameGfxPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

// Mixes one channel of three colours, with the picture's r, g and b as the weights of c1, c2 and
// c3. The sum is divided once, so it is rounded down once: c1 = 200, c2 = 100 with weights 128,
// 127, 0 gives 38300 / 255 = 150. Weights adding up to more than 255 can overshoot, hence the cap.
uint8_t gameGfxMix3(uint8_t c1, uint8_t c2, uint8_t c3, uint8_t r, uint8_t g, uint8_t b) {
    return uint8_t(std::min(255u, (uint32_t(c2) * g + uint32_t(c3) * b + uint32_t(c1) * r) / 255u));
}

// Command data of one bolt draw.
struct KyGameGfxBoltData {
    // The struct travels through the command data by memcpy, so its members must survive a raw
    // byte copy. Matrix and eye are stored by value, which spares the callback from reaching back
    // to the camera.
    KyMatrix viewProjection;
    KyVector3 eye;
    KyGameGfxUtil::LightningBolt bolt;
};

// Queue callback that builds and draws the geometry. Each bolt becomes a jagged line of s + 1
// points, widened into a ribbon that faces the eye.
void gameGfxDrawLightningBolts(void* data) {
    KyGameGfxBoltData d;
    std::memcpy(static_cast<void*>(&d), data, sizeof(d));
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!gfx || !util) return;
    KyBasicShaders& shaders = util->getBasicShaders();
    shaders.set3dXyzUvConstants(d.viewProjection, d.bolt.color);
    shaders.set3dXyzUvTexture(d.bolt.texture);
    // Seeded once, ahead of the loop, so later bolts continue the random sequence instead of
    // repeating the shape of the first.
    KyRand rand(d.bolt.seed);
    const int s = KyGameGfxUtil::boltSegments(d.bolt.detail);
    const float vStep = d.bolt.textureRepeat / float(s + 1);
    const float halfWidth = d.bolt.width * 0.5f;
    // Points first, then the strip, in the drawing thread's scratch pad.
    uint8_t* pad = KyGfxUtil::getScratchPad(1);
    // The pad must hold s + 1 points plus 10 floats for each of them. The clamp on detail bounds
    // s, so raising kMaxBoltDetail raises the need for scratch space. Both areas are overwritten
    // for each bolt.
    auto* points = reinterpret_cast<KyVector3*>(pad);
    auto* strip = reinterpret_cast<float*>(pad + sizeof(KyVector3) * size_t(s + 1));
    for (int b = 0; b < d.bolt.boltCount; ++b) {
        // Both ends must be in place before the displacement, which gets nothing but the array,
        // the two end indices and the amount. The points between still hold leftovers of the
        // previous use.
        points[0] = d.bolt.start;
        points[s] = d.bolt.end;
        KyGameGfxUtil::displaceMidpoints(points, 0, s, d.bolt.displacement, rand);
        for (int k = 0; k <= s; ++k) {
            // The last point has no segment after it and borrows the direction of the one before:
            // with s = 8, point 8 uses the segment from 7 to 8.
            const int a = k < s ? k : s - 1;
            const KyVector3 t = points[a + 1] - points[a];
            // The cross product is perpendicular to both the segment and the line of sight, which
            // turns the ribbon's flat side to the eye.
            const KyVector3 side = cross(t, points[k] - d.eye).normalized() * halfWidth;
            const float v = float(k) * vStep;
            const KyVector3 p0 = points[k] + side, p1 = points[k] - side;
            // Two vertices per point, five floats each: position, then u and v. u is 0 along one
            // edge of the ribbon and 1 along the other.
            float* o = strip + 10 * k;
            o[0] = p0.x, o[1] = p0.y, o[2] = p0.z, o[3] = 0.0f, o[4] = v;
            o[5] = p1.x, o[6] = p1.y, o[7] = p1.z, o[8] = 1.0f, o[9] = v;
        }
        // The count is in triangles, not vertices: s = 4 gives 5 points, 10 vertices and 8
        // triangles.
        gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleStrip, uint32_t(2 * s), strip);
    }
}
}  // namespace

// release nulls what it frees, so an explicit release before destruction does no harm.
KyGameGfxUtil::~KyGameGfxUtil() { release(); }

const char* KyGameGfxUtil::uiShaderName(UiMaterial material) { return kGameGfxUiShaders[material]; }

// True does not promise that the effects exist: when loading is skipped the handles stay null.
// False means that a load failed and its partial results have been released.
bool KyGameGfxUtil::init() {
    // Tools and device-less runs go on without the effects; content that
    // lists shaders must hold every one of them.
    if (!KyAssetFactory::instance() || !KyGfx::instance() || !KyGfxSort::instance()) return true;
    if (!KyBasicShaders::isContentListed()) return true;
    if (load()) return true;
    release();
    return false;
}

// Shaders are mandatory, the two lines textures are not: a missing texture is logged and loading
// goes on. On failure the handles made so far stay set, and init clears them through release.
bool KyGameGfxUtil::load() {
    for (int m = 0; m < kUiMaterialCount; ++m)
        if (!loadUiMaterial(UiMaterial(m))) return false;
    KyAssetFactory* factory = KyAssetFactory::instance();
    m_arLinesTexture = factory->createAsset<KyTextureAsset>("UI/Video_LinesAR");
    m_frontEndBasic = KyPostProcess::createPostProcessPipeline(kGameGfxFrontEndBasic);
    if (!m_frontEndBasic) {
        kyLog("KyGameGfxUtil: shader %s failed to load\n", kGameGfxFrontEndBasic);
        return false;
    }
    m_frontEndGlitch = KyPostProcess::createPostProcessPipeline(kGameGfxFrontEndGlitch);
    if (!m_frontEndGlitch) {
        kyLog("KyGameGfxUtil: shader %s failed to load\n", kGameGfxFrontEndGlitch);
        return false;
    }
    m_linesTexture = factory->createAsset<KyTextureAsset>("UI/Video_Lines");
    if (!m_arLinesTexture || !m_linesTexture) kyLog("KyGameGfxUtil: the lines textures are missing\n");
    return loadWaterSpray();
}

bool KyGameGfxUtil::loadUiMaterial(UiMaterial m) {
    KyVertexDeclarationParams layout;
    layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    layout.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 0);
    KyGfxSortMaterial* material = nullptr;
    if (KyPipelineState* pipeline = gameGfxBlendedPipeline(kGameGfxUiShaders[m], layout)) {
        material = KyGfxSort::instance()->createMaterial(pipeline, KyGfxSortMaterialDesc());
        pipeline->removeRef();  // the material keeps what it needs
    }
    if (!material) {
        kyLog("KyGameGfxUtil: shader %s failed to load\n", kGameGfxUiShaders[m]);
        return false;
    }
    // Nothing is stored until the material exists, so a failed entry stays empty for release.
    // Constants and samplers are looked up in this material's own program and must not be used
    // with another entry's.
    UiHandles& h = m_ui[m];
    h.material = material;
    KyShaderProgram* p = material->getProgram();
    h.transform = p->getConstantByName("gTransform");
    h.color = p->getConstantByName("gColor");
    h.glitchCoord = p->getConstantByName("GlitchCoord");
    h.screenSize = p->getConstantByName("gScreenSize");
    h.linesHeight = p->getConstantByName("gLinesHeight");
    h.tex0 = p->getSamplerIndexByName("tex0");
    h.tex1 = p->getSamplerIndexByName("tex1");
    h.glitchTexture = p->getSamplerIndexByName("GlitchTexture");
    h.linesTexture = p->getSamplerIndexByName("LinesTexture");
    return true;
}

// Code that writes spray vertices must match this layout: three floats of position, three floats
// of texture coordinate and four normalised colour bytes, 28 bytes in stream 0.
bool KyGameGfxUtil::loadWaterSpray() {
    KyVertexDeclarationParams layout;
    layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    layout.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::TexCoord, 0);
    layout.addElement(0, KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 0);
    m_waterSpray = gameGfxBlendedPipeline(kGameGfxWaterSpray, layout);
    if (!m_waterSpray) kyLog("KyGameGfxUtil: shader %s failed to load\n", kGameGfxWaterSpray);
    return m_waterSpray != nullptr;
}

void KyGameGfxUtil::release() {
    KyGfxSort* sort = KyGfxSort::instance();
    for (UiHandles& h : m_ui) {
        // Materials go back to the queue that made them. If the queue is already gone, the handles
        // are just forgotten.
        if (h.material && sort) sort->releaseMaterial(h.material);
        h = UiHandles();
    }
    // Pipelines carry their own reference count, so they can be dropped without the queue or the
    // factory.
    for (KyPipelineState** p : {&m_frontEndBasic, &m_frontEndGlitch, &m_waterSpray}) {
        if (*p) (*p)->removeRef();
        *p = nullptr;
    }
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (KyTextureAsset** t : {&m_arLinesTexture, &m_linesTexture}) {
        if (*t && factory) factory->releaseAsset(*t);
        *t = nullptr;
    }
}

// Null before a successful load and when the asset is missing, which load tolerates; callers have
// to expect it.
KyTexture* KyGameGfxUtil::getLinesTexture() const { return m_linesTexture ? m_linesTexture->getTexture() : nullptr; }

KyTexture* KyGameGfxUtil::getARLinesTexture() const {
    return m_arLinesTexture ? m_arLinesTexture->getTexture() : nullptr;
}

// --- decal and number textures ---------------------------------------------------

std::string KyGameGfxUtil::numberAssetName(int32_t number) {
    // At least two digits: 7 gives "Decals/Numbers/07", 123 gives "Decals/Numbers/123". The
    // longest int32_t takes 11 characters, which with the 15 of the prefix and the terminator
    // still fits in 32.
    char name[32];
    std::snprintf(name, sizeof(name), "Decals/Numbers/%02d", number);
    return name;
}

KyTexture* KyGameGfxUtil::createDecalTexture(const std::string& decalName) {
    gameGfxFlush();
    // The empty name is caught before decalAssetName can turn it into a path, so the picture asks
    // for nothing and the result is null.
    KyGameGfxPicture picture(decalName.empty() ? std::string() : decalAssetName(decalName));
    const KyTextureData* d = picture.rgba();
    if (!d) return nullptr;
    KyTexture* texture = gameGfxCreateTexture(d->getWidth(), d->getHeight(), false);
    if (texture) texture->setData(0, d->getLevelData(0), uint32_t(d->getLevelSize(0)));
    return texture;
}

// Green weights colour a and blue weights colour b; red is ignored and alpha is kept. With a.r =
// 200 and b.r = 50, a pixel with green 128 and blue 127 gets red 31950 / 255 = 125. Both weights
// at 255 can reach 510, hence the cap. The source bytes are read before the pixel is written, so
// src and dst may be the same buffer.
void KyGameGfxUtil::recolorNumber(const uint8_t* src, uint8_t* dst, int32_t pixels, const KyColor& a,
                                  const KyColor& b) {
    for (int32_t i = 0; i < pixels; ++i, src += 4, dst += 4) {
        const uint32_t g = src[1], bl = src[2];
        dst[0] = uint8_t(std::min(255u, (a.r * g + b.r * bl) / 255u));
        dst[1] = uint8_t(std::min(255u, (a.g * g + b.g * bl) / 255u));
        dst[2] = uint8_t(std::min(255u, (a.b * g + b.b * bl) / 255u));
        dst[3] = src[3];
    }
}

KyTexture* KyGameGfxUtil::createNumberTexture(int32_t number, const KyColor& colorA, const KyColor& colorB) {
    gameGfxFlush();
    KyGameGfxPicture picture(numberAssetName(number));
    const KyTextureData* d = picture.rgba();
    if (!d) return nullptr;
    const int32_t pixels = d->getWidth() * d->getHeight();
    // The asset's pixels are read-only here, so the recoloured copy gets its own buffer. rgba()
    // has already ensured four bytes a pixel.
    std::vector<uint8_t> rgba(size_t(pixels) * 4);
    recolorNumber(d->getLevelData(0), rgba.data(), pixels, colorA, colorB);
    KyTexture* texture = gameGfxCreateTexture(d->getWidth(), d->getHeight(), false);
    if (texture) texture->setData(0, rgba.data(), uint32_t(rgba.size()));
    return texture;
}

// Puts the recoloured number in the left half and the decal, colours unchanged, in the right half,
// for a whole mip chain. Two 128 × 64 pictures give a 256 × 64 image. A missing picture leaves its
// half transparent, and with neither the image is blank at the default size. All checks come
// before out is filled, so a false result leaves it empty.
bool KyGameGfxUtil::composeBoatDecal(const KyTextureData* decal, const KyTextureData* number,
                                     const BoatDecal& colors, DecalImage& out) {
    out = DecalImage();
    const KyTextureData* source = decal ? decal : number;
    int32_t width = kBlankDecalWidth, height = kBlankDecalHeight;
    if (source) {
        if (decal && number &&
            (decal->getWidth() != number->getWidth() || decal->getHeight() != number->getHeight()))
            return false;
        width = 2 * source->getWidth();
        height = source->getHeight();
    }
    // Powers of two halve without remainder, so a picture's level l stays exactly half as wide as
    // the image's. This also rejects pictures of zero size.
    if (!gameGfxPowerOfTwo(width) || !gameGfxPowerOfTwo(height)) return false;
    for (const KyTextureData* d : {decal, number})
        if (d && d->getFormat() != KyTextureData::FORMAT_RGBA) return false;
    out.width = width;
    out.height = height;
    const int32_t levels = KyTextureData::fullChainLevels(width, height);
    out.levels.resize(size_t(levels));
    for (int32_t l = 0; l < levels; ++l) {
        // The shorter side stops at one pixel while the longer goes on shrinking: level 7 of 256 ×
        // 64 is 2 × 1.
        const int32_t w = std::max(1, width >> l), h = std::max(1, height >> l);
        std::vector<uint8_t>& level = out.levels[size_t(l)];
        // Zero is transparent black, which is what remains wherever no picture covers the level.
        level.assign(size_t(w) * size_t(h) * 4, 0);
        const int32_t half = w / 2;
        // A picture's level l is (w / 2) × h pixels while the halves are a
        // pixel wide; below that it has run out of levels.
        auto rowsOf = [&](const KyTextureData* d) -> const uint8_t* {
            if (!d || l >= d->getLevelCount() || half < 1) return nullptr;
            // The copies below trust these dimensions, so a level of any other size is left out
            // rather than read past its end.
            if (d->getLevelWidth(l) != half || d->getLevelHeight(l) != h) return nullptr;
            return d->getLevelData(l);
        };
        // Each row lands half a width in: at w = 256, row 2 of the decal starts at pixel 2 · 256 +
        // 128 = 640.
        if (const uint8_t* src = rowsOf(decal))
            for (int32_t y = 0; y < h; ++y)
                std::memcpy(&level[(size_t(y) * w + half) * 4], src + size_t(y) * half * 4, size_t(half) * 4);
        if (const uint8_t* src = rowsOf(number)) {
            for (int32_t y = 0; y < h; ++y) {
                for (int32_t x = 0; x < half; ++x) {
                    const uint8_t* s = src + (size_t(y) * half + x) * 4;
                    uint8_t* o = &level[(size_t(y) * w + x) * 4];
                    // The picture's red selects color1, green color2 and blue color3, so a pure
                    // red pixel comes out as exactly color1.
                    o[0] = gameGfxMix3(colors.color1.r, colors.color2.r, colors.color3.r, s[0], s[1], s[2]);
                    o[1] = gameGfxMix3(colors.color1.g, colors.color2.g, colors.color3.g, s[0], s[1], s[2]);
                    o[2] = gameGfxMix3(colors.color1.b, colors.color2.b, colors.color3.b, s[0], s[1], s[2]);
                    o[3] = s[3];
                }
            }
        }
        // A transparent one-pixel frame at every level, so clamped sampling
        // never smears the edge over the hull.
        for (int32_t x = 0; x < w; ++x) {
            // Only alpha is cleared; the colours stay. A level no more than two pixels wide or
            // high vanishes completely, such as level 5 of 256 × 64, which is 8 × 2.
            level[size_t(x) * 4 + 3] = 0;
            level[(size_t(h - 1) * w + x) * 4 + 3] = 0;
        }
        for (int32_t y = 0; y < h; ++y) {
            level[size_t(y) * w * 4 + 3] = 0;
            level[(size_t(y) * w + w - 1) * 4 + 3] = 0;
        }
    }
    return true;
}

KyTexture* KyGameGfxUtil::createBoatDecalTexture(const std::string& decalName, int32_t racingNumber,
                                                 const KyColor& color1, const KyColor& color2, const KyColor& color3) {
    BoatDecal decal;
    decal.decalName = decalName;
    decal.racingNumber = racingNumber;
    decal.color1 = color1;
    decal.color2 = color2;
    decal.color3 = color3;
    return createBoatDecalTexture(decal);
}

KyTexture* KyGameGfxUtil::createBoatDecalTexture(const BoatDecal& decal) {
    gameGfxFlush();
    KyGameGfxPicture decalPicture(decal.decalName.empty() ? std::string() : decalAssetName(decal.decalName));
    KyGameGfxPicture numberPicture(numberAssetName(decal.racingNumber));
    DecalImage image;
    // An empty picture (no levels) counts as a missing one.
    auto present = [](const KyGameGfxPicture& p) {
        const KyTextureData* d = p.data();
        return d && d->getLevelCount() > 0 ? d : nullptr;
    };
    // The pixels are copied into the image, so both pictures can be released on return. Sizes that
    // differ or are unsuitable, or a wrong format, end in a null texture.
    if (!composeBoatDecal(present(decalPicture), present(numberPicture), decal, image)) return nullptr;
    KyTexture* texture = gameGfxCreateTexture(image.width, image.height, true);
    if (!texture) return nullptr;
    // The texture may have fewer levels than the image or more; only those that both have are
    // uploaded.
    const int32_t levels = std::min<int32_t>(texture->getLevelCount(), int32_t(image.levels.size()));
    for (int32_t l = 0; l < levels; ++l)
        texture->setData(l, image.levels[size_t(l)].data(), uint32_t(image.levels[size_t(l)].size()));
    return texture;
}

// --- driver names ---------------------------------------------------------------

float KyGameGfxUtil::driverNameFade(float d) {
    // Written as a negation so that a NaN distance also hides the name.
    if (!(d < kDriverNameHideDistance)) return 0.0f;
    // The name loses 0.02 of its opacity per unit beyond the start: 25 units past it leaves 0.5,
    // provided the hide distance is not reached first.
    const float fade = d > kDriverNameFadeStart ? (d - kDriverNameFadeStart) * 0.02f : 0.0f;
    return 1.0f - fade;
}

KyVector3 KyGameGfxUtil::driverNamePoint(const KyMatrix& matrix) {
    // The offset follows the matrix's own third axis, so the point tilts with the object, and a
    // scaled row lengthens it.
    return matrix.getTranslation() + matrix.getRow(2) * 1.5f;
}

// Doubles as the visibility test, since 0 means draw nothing. The caller's alpha multiplies the
// distance fade: 0.8 at a fade of 0.5 gives 0.4.
float KyGameGfxUtil::driverNameAlpha(const KyGfxDrawParams& params, const KyMatrix& matrix, float alpha) {
    if (!params.camera) return 0.0f;
    const KyVector3 p = driverNamePoint(matrix);
    if (!(params.camera->worldToScreen(p).z > 0.0f)) return 0.0f;  // behind the camera
    return driverNameFade(distance(params.eye, p)) * alpha;
}

void KyGameGfxUtil::drawDriverName(const KyGfxDrawParams& params, const KyMatrix& matrix, float alpha,
                                   const char* name) {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    if (!util || !fonts || !name || !*name) return;
    // A positive result also proves that the camera is set, which the lines below rely on.
    const float textAlpha = driverNameAlpha(params, matrix, alpha);
    if (!(textAlpha > 0.0f)) return;
    const KyVector3 p = driverNamePoint(matrix);
    const KyVector3 screen = params.camera->worldToScreen(p);
    const KyMatrix& vp = params.camera->getViewProjection();
    // Just the z and w columns of the point times the view-projection matrix; x and y come from
    // worldToScreen. Their quotient places the text at the depth of its point, and the test on w
    // avoids a division by zero.
    const float z = p.x * vp.m[0][2] + p.y * vp.m[1][2] + p.z * vp.m[2][2] + vp.m[3][2];
    const float w = p.x * vp.m[0][3] + p.y * vp.m[1][3] + p.z * vp.m[2][3] + vp.m[3][3];
    const float depth = w != 0.0f ? z / w : 0.0f;
    const KyFontDB::KyEntry& font = fonts->getFont("HUD_DriverName");
    // The projected point is in normalised screen coordinates (y down), the
    // space the font draw lays texts out in; the text is centred on the point
    // and stands on it.
    util->pushMatrix(KyMatrix::kIdentity);
    util->getFontDraw().drawString(depth, font.getFont(), name, font.params, KyRect(screen.x, screen.y, 0.0f, 0.0f),
                                   KyFontText::kAlignCenter | KyFontText::kAlignBottom, textAlpha,
                                   KyVector2(0.0f, 0.0f), int(KyGfxSortTranslucencyType::ModulateAboveWater));
    util->popMatrix();
}

// --- lightning ----------------------------------------------------------------

int32_t KyGameGfxUtil::boltSegments(int32_t detail) {
    // Doubles with each step of detail: inside the clamped range, 4 gives 1 << 3 = 8 segments and
    // 9 points. A power of two lets the midpoint displacement halve evenly down to single
    // segments.
    return int32_t(1) << (std::clamp(detail, kMinBoltDetail, kMaxBoltDetail) - 1);
}

// Records the draw and builds no geometry. The parameters are copied, so the caller's bolt may go
// away afterwards, but its texture must live until the callback has run.
void KyGameGfxUtil::drawLightningBolt(const KyGfxDrawParams& params, const LightningBolt& bolt) {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!sort || !util || !params.camera || bolt.boltCount <= 0) return;
    KyGameGfxBoltData d;
    d.viewProjection = params.camera->getViewProjection();
    d.eye = params.eye;
    d.bolt = bolt;
    d.bolt.detail = std::clamp(bolt.detail, kMinBoltDetail, kMaxBoltDetail);
    const KyBasicShaders& shaders = util->getBasicShaders();
    // The submit calls below take no pointer to this data, so it has to be allocated and filled
    // directly before them, with no other command in between.
    std::memcpy(sort->allocateCommandData(sizeof(d), 16), static_cast<const void*>(&d), sizeof(d));
    // Additive light sums to the same result in any order, so a constant depth will do. The
    // blended kind depends on what lies behind it and needs a real sort depth.
    if (bolt.additive) {
        sort->submitDrawCommand(KyGfxSortTranslucencyType::AdditiveAboveWater, shaders.get3dXyzUvMaterial(2), nullptr,
                                &gameGfxDrawLightningBolts, 0.0f);
        return;
    }
    const float far = params.camera->getFar();
    // Distance from the eye to the middle of the bolt as a share of the far plane: 250 at a far of
    // 1000 gives 0.25, and anything beyond far counts as 1. All bolts of one call share this
    // depth, as they share their ends.
    const float depth = far > 0.0f ? std::min(1.0f, distance(params.eye, (bolt.start + bolt.end) * 0.5f) / far) : 1.0f;
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::ModulateAboveWater, shaders.get3dXyzUvMaterial(1),
                                       nullptr, &gameGfxDrawLightningBolts, depth);
}
