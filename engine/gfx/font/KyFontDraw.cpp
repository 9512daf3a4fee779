/*
 * Draws and measures distance-field text. A string is prepared, then makeRecord captures
 * everything that depends on current state, and the record is either drawn at once or copied with
 * its text into the sort's command data for drawCallback. Drawing and measureRecord both wrap the
 * text, convert it to glyph codes and run them through fontDrawWalkLayout, so measured boxes
 * follow the same culling as drawn glyphs. init has to load the materials before text can appear;
 * measuring works without them. Draws share the code, colour and deferred image lists and the
 * scratch pad, so they must not overlap.
 */
#include "KyFontDraw.h"

#include "KyAssetFactory.h"
#include "KyFont.h"
#include "KyFontDrawObserver.h"
#include "KyFontMacroHandler.h"
#include "KyGfx.h"
#include "KyGfxSort.h"
#include "KyGfxSortMaterial.h"
#include "KyGfxSortMaterialDesc.h"
#include "KyGfxUtil.h"
#include "KyLog.h"
#include "KyMatrix.h"
#include "KyPipelineState.h"
#include "KyShaderAsset.h"
#include "KyShaderProgram.h"
#include "KyTexture.h"
#include "KyVertexDeclaration.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Indexed by the Shader enum, so the order must follow it.
constexpr const char* kFontShaderNames[KyFontDraw::kShaderCount] = {"Engine/Font/Simple", "Engine/Font/Outline",
                                                                    "Engine/Font/DrawImage"};
// Clip sides below this count as empty, and wrap limits not above it leave the text unwrapped.
constexpr float kFontDrawEpsilon = 1.1920929e-7f;

// The elements follow the order in which draw fills a Vertex: x, y and depth, then u and v, then
// the colour.
KyVertexDeclarationParams fontVertexLayout() {
    KyVertexDeclarationParams p;
    p.addElement(0, KyGfxVertexElementType::Float3, KyGfxVertexUsage::Position, 0);
    p.addElement(0, KyGfxVertexElementType::Float2, KyGfxVertexUsage::TexCoord, 0);
    p.addElement(0, KyGfxVertexElementType::UByte4N, KyGfxVertexUsage::Color, 0);
    return p;
}

// Rectangles that do not meet give a negative size: x from 0 to 1 against x from 2 to 3 yields
// width -1. Callers rely on that to recognise an empty result.
KyRect fontDrawIntersect(const KyRect& a, const KyRect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return KyRect(x0, y0, x1 - x0, y1 - y0);
}

// Uses only the scale and translation of the matrix, so rotation and shear have no effect. With
// scale 2 and translation 0.1, x = 0.5 maps to 1.1.
KyRect fontDrawMap(const KyRect& r, const KyMatrix& m) {
    return KyRect(r.x * m[0][0] + m[3][0], r.y * m[1][1] + m[3][1], r.width * m[0][0], r.height * m[1][1]);
}

// The text wrapped to `width` under kWordWrap (limit in font units, less
// the extra line width), else as it is.
std::string fontDrawWrap(const KyFont& font, const std::string& text, uint32_t flags, float width,
                         const KyFontText::Scale& scale) {
    if (!(flags & KyFontText::kWordWrap) || scale.kX <= 0.0f) return text;
    // A width of 0.5 at kX 0.05 is 10 font units, and an extra line width of 1 leaves 9 for the
    // glyphs.
    const float limit = width / scale.kX - scale.extraWidth;
    return limit > kFontDrawEpsilon ? KyFontText::wordWrap(font, text, limit) : text;
}

uint8_t fontDrawScaleAlpha(uint8_t a, float alpha) {
    const float v = std::round(float(a) * alpha);  // halves away from zero
    // Clamped before the cast, because converting an out-of-range float to uint8_t is undefined.
    // Alpha 2 on 200 gives 255, and alpha 0.5 on 255 gives 127.5, which rounds to 128.
    return uint8_t(std::clamp(v, 0.0f, 255.0f));
}

// Walks the lines and glyphs that drawing emits: lines outside the clip and
// glyphs past its right edge are culled (their colour codes still apply, and
// colours carry from line to line), and at most kMaxQuadsPerLine glyphs a
// line count. For each kept glyph `emit(glyph, pen, colour, x0, y0)` answers
// whether it took a distance-glyph quad; after each drawn line
// `lineDone(x0, y0)` gets the line's pen origin.
template <typename LineDone, typename Emit>
void fontDrawWalkLayout(const KyFont& font, const KyFontDrawParams& p, const KyFontText::Scale& scale, const KyRect& rect,
                uint32_t flags, const KyVector2& offset, const KyRect& clip, const std::vector<uint16_t>& codes,
                const std::vector<KyColor>& colors, LineDone&& lineDone, Emit&& emit) {
    KyColor color = p.color;
    // A code beyond the end of the colour list leaves the current colour as it is.
    auto applyColor = [&](uint16_t code) {
        if (code == KyFontText::kDefaultColorCode)
            color = p.color;
        else if (code >= KyFontText::kFirstColorCode && code < KyFontText::kFirstColorCode + colors.size())
            color = colors[code - KyFontText::kFirstColorCode];
    };
    const float clipRight = clip.x + clip.width, clipBottom = clip.y + clip.height;
    const int lines = KyFontText::lineCount(codes);
    float y0 = KyFontText::firstBaseline(font, scale, rect, flags, lines) + offset.y;
    // The test is <= so that empty text, or text ending in a new line, still yields a last empty
    // line. y0 moves by kY because one font unit is the line pitch.
    for (size_t begin = 0; begin <= codes.size(); y0 += scale.kY) {
        size_t end = begin;
        while (end < codes.size() && codes[end] != KyFontText::kNewLineCode) ++end;
        const float width =
            (KyFontText::lineAdvance(font, codes.data() + begin, end - begin) + scale.extraWidth) * scale.kX;
        const float x0 = KyFontText::lineStart(rect, flags, width) + offset.x;
        // With y down, a line reaches from ascender plus margin above its baseline to descender
        // minus margin below it. Empty lines count as outside and so never reach lineDone, and a
        // non-positive kX is caught here before the divisions below.
        const bool outside = begin == end || y0 - (font.descender - scale.margin) * scale.kY < clip.y ||
                             y0 - (scale.margin + font.ascender) * scale.kY > clipBottom || x0 + width < clip.x ||
                             x0 > clipRight || scale.kX <= 0.0f;
        // The clip edges are converted to pen units once per line: a right edge at 1 with x0 = 0.5
        // and kX = 0.05 lies at pen 10.
        const float penRight = outside ? 0.0f : (clipRight - x0) / scale.kX;
        const float penLeft = outside ? 0.0f : (clip.x - x0) / scale.kX;
        float pen = 0.0f;
        int quads = 0;
        bool past = outside;  // culled glyphs only apply their colours
        for (size_t i = begin; i < end; ++i) {
            const uint16_t code = codes[i];
            // Codes from kFirstColorCode up are not glyph indices, so they must be handled before
            // getGlyph.
            if (code >= KyFontText::kFirstColorCode) {
                applyColor(code);
                continue;
            }
            // Once set, past holds to the end of the line, so the remaining glyphs are skipped
            // even if a negative advance would bring the pen back.
            if (past || pen > penRight) {
                past = true;
                continue;
            }
            const KyFontGlyph& g = font.getGlyph(code);
            // A glyph ending left of the clip is not emitted, but its advance still moves the pen.
            // Glyphs for which emit answers false do not use up the quad limit.
            if (penLeft <= pen + g.advance && quads < KyFontDraw::kMaxQuadsPerLine && emit(g, pen, color, x0, y0))
                ++quads;
            pen += g.advance;
        }
        if (!outside) lineDone(x0, y0);
        begin = end + 1;
    }
}
}  // namespace

const char* KyFontDraw::shaderName(Shader shader) { return kFontShaderNames[shader]; }

// Also succeeds with no materials when there is no device, sort, factory or listed font shader;
// draws then return early. It fails only if at least one font shader is listed and one of the set
// cannot be loaded. The leading release makes repeated calls possible.
bool KyFontDraw::init() {
    release();
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!KyGfx::instance() || !KyGfxSort::instance() || !factory) return true;
    const std::vector<std::string>& listed = factory->getAssetNames<KyShaderAsset>();
    const bool any = std::any_of(std::begin(kFontShaderNames), std::end(kFontShaderNames), [&](const char* n) {
        return std::find(listed.begin(), listed.end(), n) != listed.end();
    });
    if (!any) return true;  // content without fonts: nothing draws text
    for (int s = 0; s < kShaderCount; ++s) {
        if (!load(Shader(s))) {
            kyLog("Font shader %s failed to load\n", kFontShaderNames[s]);
            release();
            return false;
        }
    }
    m_codes.reserve(4096);
    m_deferred.reserve(16);
    return true;
}

bool KyFontDraw::load(Shader shader) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    KyShaderAsset* asset = factory->createAsset<KyShaderAsset>(kFontShaderNames[shader]);
    if (!asset) return false;
    KyShaderProgram* program = asset->getProgram();
    // The program gets its own reference before the asset is released, since that release may drop
    // the asset's hold on it.
    if (program) program->addRef();
    factory->releaseAsset(asset);
    if (!program) return false;
    KyGfx* gfx = KyGfx::instance();
    KyVertexDeclaration* declaration = gfx->createVertexDeclaration(fontVertexLayout(), program);
    KyPipelineState* pipeline = nullptr;
    if (declaration) {
        KyPipelineStateParams params;
        params.blendOn = 1;
        params.srcBlend = KyGfxBlendMode::SrcAlpha;
        params.dstBlend = KyGfxBlendMode::InvSrcAlpha;
        params.colorWrite = 1;
        pipeline = gfx->createPipelineState(program, declaration, params);
        declaration->removeRef();
    }
    ShaderRecord& r = m_shaders[shader];
    if (pipeline) {
        r.material = KyGfxSort::instance()->createMaterial(pipeline, KyGfxSortMaterialDesc());
        pipeline->removeRef();
    }
    // The material's pipeline state keeps the program alive.
    r.transform = program->getConstantByName("gTransform");
    r.distMinMax = program->getConstantByName("gDistMinMax");
    r.outlineMinMax = program->getConstantByName("gOutlineMinMax");
    r.outlineColor = program->getConstantByName("gOutlineColor");
    program->removeRef();
    // The record may already hold a material when this is false; init then calls release, which
    // hands it back.
    return r.material && r.transform;
}

// If the sort is already gone, the records are only reset. m_current points into m_shaders and is
// cleared with them.
void KyFontDraw::release() {
    KyGfxSort* sort = KyGfxSort::instance();
    for (ShaderRecord& r : m_shaders) {
        if (r.material && sort) sort->releaseMaterial(r.material);
        r = ShaderRecord();
    }
    m_current = nullptr;
}

void KyFontDraw::addMacroHandler(KyFontMacroHandler* handler) { m_handlers.push_back(handler); }

// Removes one entry, so a handler added twice must be removed twice. Handlers are not owned.
void KyFontDraw::removeMacroHandler(KyFontMacroHandler* handler) {
    auto it = std::find(m_handlers.begin(), m_handlers.end(), handler);
    if (it != m_handlers.end()) m_handlers.erase(it);
}

// Matrix, text scale and alpha are resolved now because a queued draw may run after they have
// changed. The font is held by plain pointer and must outlive the command.
KyFontDraw::Record KyFontDraw::makeRecord(const KyFont* font, const char* prepared,
                                          const KyFontDrawParams& params, const KyRect& rect, uint32_t flags,
                                          float alpha, const KyVector2& offset) const {
    Record record{};
    record.owner = const_cast<KyFontDraw*>(this);
    record.font = font;
    record.flags = flags;
    record.params = params;
    KyFontDrawParams& p = record.params;
    // Adjusts the record's copy of the parameters, so the caller's stay unchanged. The width is
    // the caller's, before the matrix is applied.
    if (flags & KyFontText::kShrinkToFit)
        KyFontText::shrinkToFit(*font, std::string(prepared), rect.width, authoringAspect, p);

    const KyGfxUtil* util = KyGfxUtil::instance();
    const KyMatrix& m = util ? util->getMatrix() : KyMatrix::kIdentity;
    record.rect = fontDrawMap(rect, m);
    // The offset moves the text: scaled, not translated.
    record.offset = KyVector2(offset.x * m[0][0], offset.y * m[1][1]);
    record.clip = KyRect(0, 0, 1, 1);
    if (p.clip) {
        const KyRect c = fontDrawMap(p.clipRect, m);
        // Each edge is clamped on its own, so a rectangle from -0.2 to 0.3 keeps 0 to 0.3 instead
        // of being shifted.
        const float x0 = std::clamp(c.x, 0.0f, 1.0f), y0 = std::clamp(c.y, 0.0f, 1.0f);
        const float x1 = std::clamp(c.x + c.width, 0.0f, 1.0f), y1 = std::clamp(c.y + c.height, 0.0f, 1.0f);
        record.clip = KyRect(x0, y0, x1 - x0, y1 - y0);
    }
    if (flags & KyFontText::kClipToRect) record.clip = fontDrawIntersect(record.clip, record.rect);
    record.outline = p.outlineWeight > 0.0f ? 1 : 0;
    p.color.a = fontDrawScaleAlpha(p.color.a, alpha);
    p.outlineColor.a = fontDrawScaleAlpha(p.outlineColor.a, alpha);
    record.textScale = util ? util->getTextScale() : 1.0f;
    return record;
}

void KyFontDraw::drawString(float depth, const KyFont* font, const char* text, const KyFontDrawParams& params,
                            const KyRect& rect, uint32_t flags, float alpha, const KyVector2& offset,
                            int translucencyType) {
    if (!font || params.size <= 0.0f || !text || !*text) return;
    const std::string prepared = KyFontText::prepare(text, m_handlers, params.flags);
    drawPreparedString(depth, font, prepared.c_str(), params, rect, flags, alpha, offset, translucencyType);
}

void KyFontDraw::drawPreparedString(float depth, const KyFont* font, const char* prepared,
                                    const KyFontDrawParams& params, const KyRect& rect, uint32_t flags, float alpha,
                                    const KyVector2& offset, int translucencyType) {
    if (!font || params.size <= 0.0f || !prepared) return;
    Record record = makeRecord(font, prepared, params, rect, flags, alpha, offset);
    record.depth = depth;
    // Told before the material check, so the observer also hears of text that cannot be drawn.
    if (s_observer) tellObserver(record, prepared, alpha);

    ShaderRecord& shader = m_shaders[record.outline ? kOutline : kSimple];
    if (!shader.material) return;
    // draw does not bind its first pipeline state itself, so the immediate path has to do it here.
    if (flags & KyFontText::kDrawNow) {
        if (KyGfx* gfx = KyGfx::instance()) gfx->setPipelineState(shader.material->getPipelineState());
        draw(record, prepared);
        return;
    }
    KyGfxSort* sort = KyGfxSort::instance();
    if (!sort) return;
    // The terminating NUL is copied too, since drawCallback reads the text behind the record as a
    // C string.
    const size_t size = std::strlen(prepared) + 1;
    auto* block = static_cast<uint8_t*>(sort->allocateCommandData(uint32_t(sizeof(Record) + size), 16));
    // Record is moved as raw bytes, so it must stay trivially copyable.
    std::memcpy(block, &record, sizeof(Record));
    std::memcpy(block + sizeof(Record), prepared, size);
    sort->submitTranslucentDrawCommand(uint32_t(translucencyType), shader.material, nullptr, &drawCallback, depth);
}

void KyFontDraw::drawCallback(void* data) {
    Record record;
    std::memcpy(&record, data, sizeof(Record));
    // The owner is a plain pointer, so this object must still exist when the queued command runs.
    record.owner->draw(record, static_cast<const char*>(data) + sizeof(Record));
}

// Maps a line's font units to screen space: with kX = 0.05 and x0 = 0.1, a vertex at x = 2 lands
// at 0.2.
void KyFontDraw::setTransform(const ShaderRecord& shader, float kX, float kY, float x0, float y0) {
    KyMatrix t = KyMatrix::kIdentity;
    t[0][0] = kX;
    t[1][1] = kY;
    t[3][0] = x0;
    t[3][1] = y0;
    shader.material->getProgram()->setConstantMatrix(shader.transform, t);
}

void KyFontDraw::draw(const Record& record, const char* text) {
    KyGfx* gfx = KyGfx::instance();
    const KyFont& font = *record.font;
    const KyFontDrawParams& p = record.params;
    m_current = &m_shaders[record.outline ? kOutline : kSimple];
    if (!gfx || !m_current->material) return;
    gfx->setTexture(0, font.getTexture());

    const KyRect& clip = record.clip;  // already cut to the text rectangle under kClipToRect
    const bool scissor = p.clip || (record.flags & KyFontText::kClipToRect);
    // Returns before the scissor is set, so there is nothing to reset on this path.
    if (clip.width < kFontDrawEpsilon || clip.height < kFontDrawEpsilon) return;
    if (scissor) {
        const KyViewportManager* vm = KyViewportManager::instance();
        const float z = vm ? vm->getSafeZone() : 1.0f;
        // Scales the clip about the screen centre: a full clip at a safe zone of 0.9 becomes x =
        // 0.05 with width 0.9.
        const KyRect s((clip.x - 0.5f) * z + 0.5f, (clip.y - 0.5f) * z + 0.5f, clip.width * z, clip.height * z);
        gfx->setScissorRect(&s);
    }

    int targetW = 0, targetH = 0;
    gfx->getCurrentRenderTargetSize(&targetW, &targetH);
    const KyRect* viewport = gfx->getViewport();
    const float vw = viewport ? viewport->width : 1.0f, vh = viewport ? viewport->height : 1.0f;
    // This is the shape of the viewport, not of the whole target: 1920 x 1080 with a viewport of
    // width 0.5 and height 1 gives 960 / 1080, about 0.89.
    const float aspect = (targetH > 0 && vh > 0.0f) ? (float(targetW) * vw) / (float(targetH) * vh) : 1.0f;
    const KyFontText::Scale scale = KyFontText::computeScale(font, p, record.textScale, aspect);

    KyShaderProgram* program = m_current->material->getProgram();
    // The ramp is centred on the glyph edge: edge 0.5 with half softness 0.1 gives 0.4 to 0.6. The
    // outline ramp below starts at edge plus outline.
    program->setConstantFloat2(m_current->distMinMax, scale.edge - scale.halfSoftness,
                               scale.edge + scale.halfSoftness);
    if (m_current->outlineMinMax)
        program->setConstantFloat2(m_current->outlineMinMax, scale.edge + scale.outline,
                                   scale.edge + scale.outline + scale.outlineSoftness);
    if (m_current->outlineColor) program->setConstantColor4(m_current->outlineColor, p.outlineColor);

    // Wrapping has to wait until here because its limit depends on the scale, which depends on the
    // current render target.
    KyFontText::toGlyphCodes(font, fontDrawWrap(font, text, record.flags, record.rect.width, scale), p.tabSize,
                             m_codes, m_colors);

    auto* vertices = reinterpret_cast<Vertex*>(KyGfxUtil::getScratchPad(1));
    KyGfxUtil* util = KyGfxUtil::instance();
    int quads = 0;
    // Vertices are relative to the line's pen origin, so each line needs its own transform and
    // draw call. quads is reset even when nothing was drawn; otherwise the next line would append
    // to this one.
    auto flushLine = [&](float x0, float y0) {
        const uint16_t* indices = util ? util->getQuadIndices(quads) : nullptr;
        if (quads > 0 && indices) {
            setTransform(*m_current, scale.kX, scale.kY, x0, y0);
            gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(4 * quads), uint32_t(2 * quads),
                                        indices, vertices);
        }
        quads = 0;
    };
    auto emit = [&](const KyFontGlyph& g, float pen, const KyColor& color, float x0, float y0) {
        // The slant moves a point by -slant * y. Above the baseline y is negative, so with slant
        // 0.2 a top at -0.8 shifts right by 0.16.
        const float l = pen + g.dstLeft, r = pen + g.dstRight;
        const float t = g.dstTop, b = g.dstBottom;
        const Vertex quad[4] = {{l - p.slant * t, t, record.depth, g.srcLeft, g.srcTop, color},
                                {l - p.slant * b, b, record.depth, g.srcLeft, g.srcBottom, color},
                                {r - p.slant * b, b, record.depth, g.srcRight, g.srcBottom, color},
                                {r - p.slant * t, t, record.depth, g.srcRight, g.srcTop, color}};
        // Images need another pipeline and texture, so drawing them here would break up the line's
        // batch. Each one keeps its own transform, because later lines replace the current one.
        if (g.isImage) {
            if (g.imageIndex < font.imageTextures.size() && font.imageTextures[g.imageIndex]) {
                DeferredImage image{{scale.kX, scale.kY, x0, y0}, {}, font.imageTextures[g.imageIndex]};
                std::memcpy(image.vertices, quad, sizeof(quad));
                m_deferred.push_back(image);
            }
            return false;
        }
        if (!vertices) return false;
        std::memcpy(vertices + 4 * quads, quad, sizeof(quad));
        ++quads;
        return true;
    };
    fontDrawWalkLayout(font, p, scale, record.rect, record.flags, record.offset, clip, m_codes, m_colors, flushLine, emit);
    // Runs before the scissor is reset, so images are cut by the same clip as the text.
    drawDeferredImages();
    if (scissor) gfx->setScissorRect(nullptr);
}

void KyFontDraw::drawDeferredImages() {
    if (m_deferred.empty()) return;
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    const ShaderRecord& image = m_shaders[kDrawImage];
    const uint16_t* indices = util ? util->getQuadIndices(1) : nullptr;
    if (gfx && image.material && indices) {
        gfx->setPipelineState(image.material->getPipelineState());
        for (const DeferredImage& d : m_deferred) {
            gfx->setTexture(0, d.texture);
            setTransform(image, d.transform[0], d.transform[1], d.transform[2], d.transform[3]);
            gfx->drawIndexedPrimitiveUP(KyGfxPrimitiveType::TriangleList, 4, 2, indices, d.vertices);
        }
        // Puts back the text pipeline that was bound when draw began.
        gfx->setPipelineState(m_current->material->getPipelineState());
    }
    // Cleared even when nothing could be drawn, or these images would appear with the next string.
    m_deferred.clear();
}

// Measures the whole text with no clip, 2D matrix or text scale.
KyVector2 KyFontDraw::measureString(const KyFont* font, const char* text, const KyFontDrawParams& params,
                                    float maxWidth, uint32_t flags, float aspect) const {
    if (!font || !text) return KyVector2(0, 0);
    const std::string prepared = KyFontText::prepare(text, m_handlers, params.flags);
    const KyFontText::Scale scale = KyFontText::computeScale(*font, params, 1.0f, aspect);
    std::vector<uint16_t> codes;
    std::vector<KyColor> colors;
    KyFontText::toGlyphCodes(*font, fontDrawWrap(*font, prepared, flags, maxWidth, scale), params.tabSize, codes,
                             colors);
    const float width = (KyFontText::widestAdvance(*font, codes) + scale.extraWidth) * scale.kX;
    // Lines are one unit apart: with ascender 0.8, descender -0.2 and no margin, three lines are 1
    // + 2 = 3 units high, times kY.
    const float height = (font->ascender - font->descender + float(KyFontText::lineCount(codes) - 1) +
                          2.0f * scale.margin) * scale.kY;
    return KyVector2(width, height);
}

KyRect KyFontDraw::measureRecord(const Record& record, const char* prepared, float aspect, bool ink) const {
    // Starts inverted so that the first glyph sets all four sides; if no glyph is kept, the box
    // stays inverted and a negative size is returned.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;  // the empty box
    const KyFont& font = *record.font;
    const KyFontDrawParams& p = record.params;
    const KyFontText::Scale scale = KyFontText::computeScale(font, p, record.textScale, aspect);
    std::vector<uint16_t> codes;
    std::vector<KyColor> colors;
    KyFontText::toGlyphCodes(font, fontDrawWrap(font, prepared, record.flags, record.rect.width, scale), p.tabSize,
                             codes, colors);
    auto box = [&](const KyFontGlyph& g, float pen, const KyColor&, float lx, float ly) {
        // The ink lies the field's radius (in font units) inside the quad.
        const float ix = ink && !g.isImage ? font.maxRadius : 0.0f, iy = ix;
        const float top = g.dstTop + iy, bottom = g.dstBottom - iy;
        const float st = p.slant * top, sb = p.slant * bottom;
        // The slant can push top and bottom opposite ways, so each side takes the farther one.
        // Slant 0.2 with top -0.8 and bottom 0.2 moves the left side by -0.04 and the right side
        // by +0.16.
        x0 = std::min(x0, lx + (pen + g.dstLeft + ix - std::max(st, sb)) * scale.kX);
        x1 = std::max(x1, lx + (pen + g.dstRight - ix - std::min(st, sb)) * scale.kX);
        y0 = std::min(y0, ly + top * scale.kY);
        y1 = std::max(y1, ly + bottom * scale.kY);
        // Image glyphs are not counted, as in draw, so the quad limit applies to distance glyphs
        // alone.
        return !g.isImage;
    };
    fontDrawWalkLayout(font, p, scale, record.rect, record.flags, record.offset, record.clip, codes, colors,
                       [](float, float) {}, box);
    if (x1 < x0 || y1 < y0) return KyRect(1e9f, 1e9f, -2e9f, -2e9f);
    return fontDrawIntersect(KyRect(x0, y0, x1 - x0, y1 - y0), record.clip);
}

KyRect KyFontDraw::measureStringBounds(const KyFont* font, const char* text, const KyFontDrawParams& params,
                                       const KyRect& rect, uint32_t flags, float aspect,
                                       const KyVector2& offset) const {
    if (!font || params.size <= 0.0f || !text || !*text) return KyRect(1e9f, 1e9f, -2e9f, -2e9f);
    const std::string prepared = KyFontText::prepare(text, m_handlers, params.flags);
    const Record record = makeRecord(font, prepared.c_str(), params, rect, flags, 1.0f, offset);
    KyRect out = measureRecord(record, prepared.c_str(), aspect, false);
    // An empty box is returned as it is, because mapping it back would distort the marker values.
    if (out.width < 0.0f) return out;
    // Back through the 2D matrix into the caller's space.
    const KyGfxUtil* util = KyGfxUtil::instance();
    const KyMatrix& m = util ? util->getMatrix() : KyMatrix::kIdentity;
    // A zero scale cannot be inverted, so the box then stays in screen space.
    if (m[0][0] != 0.0f && m[1][1] != 0.0f)
        out = KyRect((out.x - m[3][0]) / m[0][0], (out.y - m[3][1]) / m[1][1], out.width / m[0][0],
                     out.height / m[1][1]);
    return out;
}

void KyFontDraw::tellObserver(const Record& record, const char* prepared, float alpha) const {
    KyFontDrawObserver::Text t;
    t.text = prepared;
    t.box = record.rect;
    t.flags = record.flags;
    t.alpha = alpha;
    // The whole text: what a box or the row border would cut off counts.
    Record whole = record;
    whole.flags &= ~uint32_t(KyFontText::kClipToRect);
    // Spans -8 to 9 on both axes, so text well beyond the 0 to 1 screen is still measured.
    whole.clip = KyRect(-8.0f, -8.0f, 17.0f, 17.0f);
    if (record.params.clip) {
        const KyGfxUtil* util = KyGfxUtil::instance();
        // Not clamped to the screen as in makeRecord, so only the caller's own clip rectangle
        // limits the box.
        whole.clip = fontDrawMap(record.params.clipRect, util ? util->getMatrix() : KyMatrix::kIdentity);
    }
    int w = 0, h = 0;
    if (KyGfx* gfx = KyGfx::instance()) gfx->getDisplaySize(nullptr, &w, &h);
    const float aspect = w > 0 && h > 0 ? float(w) / float(h) : 16.0f / 9.0f;
    t.drawn = measureRecord(whole, prepared, aspect, true);
    const KyFont& font = *record.font;
    // A code point without its own glyph resolves to this index. Without a "?" glyph it is
    // kNoGlyph, which a uint16_t code never equals, so nothing is reported missing.
    const int32_t question = font.findGlyph('?');
    std::vector<uint16_t> codes;
    std::vector<KyColor> colors;
    for (size_t i = 0; prepared[i] && !t.missingGlyph;) {
        // One code point (or colour code) at a time.
        size_t end = i + 1;
        if (prepared[i] == '{' && prepared[i + 1] == '[') {
            const char* close = std::strstr(prepared + i, "]}");
            // For "{[1]}" at position 0 the close is found at 3 and scanning resumes at 5; an
            // unclosed code ends the scan.
            i = close ? size_t(close - prepared) + 2 : std::strlen(prepared);
            continue;
        }
        while (prepared[end] && (uint8_t(prepared[end]) & 0xC0) == 0x80) ++end;
        // Holds the lead byte and its UTF-8 continuation bytes, so a two-byte character advances i
        // by 2.
        const std::string one(prepared + i, end - i);
        i = end;
        // A literal "?" would match the fallback index without being missing, and whitespace is
        // not checked.
        if (one == "?" || one == "\n" || one == "\t" || one == "\r" || one == " ") continue;
        KyFontText::toGlyphCodes(font, one, 1, codes, colors);
        if (!codes.empty() && codes[0] == question) t.missingGlyph = true;
    }
    s_observer->onText(t);
}
