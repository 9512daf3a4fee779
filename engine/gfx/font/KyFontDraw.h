#pragma once
// Lays out and draws text in distance-field fonts, and measures it.
//
// drawString prepares the text on the main thread (macros, forced case,
// shrink to fit, the 2D matrix) and queues one translucent draw whose
// command data holds everything the draw needs; the callback, on the drawing
// thread, wraps words, turns the text into glyph codes and draws each visible
// line as one batch of quads with the "Engine/Font/Simple" or
// "Engine/Font/Outline" program (image glyphs follow with
// "Engine/Font/DrawImage"). Fonts are not referenced: the caller keeps the
// font asset alive until the frame is drawn (releasing an asset waits for the
// render thread).
//
// Coordinates: rectangles are screen fractions, y down; font units are line
// pitches; size 720 makes one line pitch the height of the target.
//
// Owned by KyGfxUtil: init after the basic shaders, release before the
// device goes. Without its shaders it stays unloaded and draws nothing, but
// still measures.
#include "KyColor.h"
#include "KyFontDrawParams.h"
#include "KyFontText.h"
#include "KyRect.h"
#include "KyVector2.h"

#include <cstdint>
#include <string>
#include <vector>

class KyBaseTexture;
class KyFont;
class KyFontDrawObserver;
class KyFontMacroHandler;
class KyGfxSortMaterial;
struct KyShaderConstant;

class KyFontDraw {
public:
    enum Shader { kSimple, kOutline, kDrawImage, kShaderCount };
    static const char* shaderName(Shader shader);
    static constexpr int kMaxQuadsPerLine = KyFontText::kMaxQuadsPerLine;
    // Width ÷ height of the UI's authoring size, which shrink to fit measures
    // against.
    static constexpr float kDefaultAuthoringAspect = 1620.0f / 1080.0f;

    // One font vertex: position, texture coordinate, colour (24 bytes).
    struct Vertex {
        float x, y, z;
        float u, v;
        KyColor color;
    };
    static_assert(sizeof(Vertex) == 24);

    KyFontDraw() = default;
    ~KyFontDraw() { release(); }
    KyFontDraw(const KyFontDraw&) = delete;
    KyFontDraw& operator=(const KyFontDraw&) = delete;

    // Loads the three font shaders. Without a device, a queue, an asset
    // factory or any of the three listed, nothing loads and init succeeds;
    // false when a listed one fails (nothing is kept then).
    bool init();
    void release();
    bool isLoaded() const { return m_shaders[kSimple].material != nullptr; }
    KyGfxSortMaterial* getMaterial(Shader shader) const { return m_shaders[shader].material; }

    void addMacroHandler(KyFontMacroHandler* handler);
    // Removes the first entry equal to `handler`.
    void removeMacroHandler(KyFontMacroHandler* handler);
    const std::vector<KyFontMacroHandler*>& getMacroHandlers() const { return m_handlers; }

    // Main thread. Nothing for a null font, a size ≤ 0 or an empty text.
    // `flags` are KyFontText's drawing flags; `alpha` scales the alpha of the
    // parameters' colours. With kDrawNow the caller is inside a draw callback
    // and the text is drawn at once.
    void drawString(float depth, const KyFont* font, const char* text, const KyFontDrawParams& params,
                    const KyRect& rect, uint32_t flags, float alpha, const KyVector2& offset,
                    int translucencyType);
    // drawString for a text already through KyFontText::prepare with these
    // parameters' case flags (KyFontText::isPrepared tells a text that
    // prepare leaves as it is): a caller that keeps a text without macros
    // prepares it once and queues the result each frame.
    void drawPreparedString(float depth, const KyFont* font, const char* prepared,
                            const KyFontDrawParams& params, const KyRect& rect, uint32_t flags, float alpha,
                            const KyVector2& offset, int translucencyType);
    // Width and height of the text at text scale 1 for a target of the given
    // pixel aspect; kWordWrap wraps at `maxWidth`. Shrink to fit is ignored.
    KyVector2 measureString(const KyFont* font, const char* text, const KyFontDrawParams& params, float maxWidth,
                            uint32_t flags, float aspect) const;

    // The box, in the caller's space (before the 2D matrix), that drawing
    // the text into `rect` would cover on a target of the given pixel aspect,
    // at the current text scale, cut to the clip; negative width and height
    // when nothing would be drawn.
    KyRect measureStringBounds(const KyFont* font, const char* text, const KyFontDrawParams& params,
                               const KyRect& rect, uint32_t flags, float aspect, const KyVector2& offset) const;

    float authoringAspect = kDefaultAuthoringAspect;

    // The one observer told of every text drawn from now on (null: none).
    static void setObserver(KyFontDrawObserver* observer) { s_observer = observer; }
    static KyFontDrawObserver* getObserver() { return s_observer; }

    // What the queued command carries, followed by the prepared text and its
    // NUL.
    struct Record {
        KyFontDraw* owner;
        const KyFont* font;
        int32_t outline;
        uint32_t flags;
        KyFontDrawParams params;
        KyRect rect;
        KyRect clip;
        KyVector2 offset;
        float textScale;
        float depth;
    };

private:
    struct ShaderRecord {
        KyGfxSortMaterial* material = nullptr;  // one reference
        const KyShaderConstant* transform = nullptr;
        const KyShaderConstant* distMinMax = nullptr;
        const KyShaderConstant* outlineMinMax = nullptr;
        const KyShaderConstant* outlineColor = nullptr;
    };
    struct DeferredImage {
        float transform[4];  // kX, kY, x0, y0
        Vertex vertices[4];
        KyBaseTexture* texture;
    };
    bool load(Shader shader);
    // Shrink to fit, the 2D matrix, the clip and alpha applied to a draw's
    // inputs (depth left 0).
    Record makeRecord(const KyFont* font, const char* prepared, const KyFontDrawParams& params,
                      const KyRect& rect, uint32_t flags, float alpha, const KyVector2& offset) const;
    // The box the record's glyph quads (with `ink`, their inked part) cover
    // after the 2D matrix, cut to the record's clip; negative size when
    // nothing would be drawn.
    KyRect measureRecord(const Record& record, const char* prepared, float aspect, bool ink) const;
    // Tells the observer what the record draws.
    void tellObserver(const Record& record, const char* prepared, float alpha) const;
    static void drawCallback(void* data);
    // Drawing thread.
    void draw(const Record& record, const char* text);
    void drawDeferredImages();
    void setTransform(const ShaderRecord& shader, float kX, float kY, float x0, float y0);

    inline static KyFontDrawObserver* s_observer = nullptr;
    ShaderRecord m_shaders[kShaderCount];
    ShaderRecord* m_current = nullptr;
    std::vector<KyFontMacroHandler*> m_handlers;
    // Drawing-thread buffers.
    std::vector<uint16_t> m_codes;
    std::vector<KyColor> m_colors;
    std::vector<DeferredImage> m_deferred;
};
