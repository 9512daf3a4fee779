#pragma once
// What the skill list and the owned stunt list draw for a stunt group: the
// boost text, and the gesture chains of the group's first two stunts with a
// text between them. A chain is the stunt and its parents, root in tile
// slot 0, each tile a back picture with a left-stick and a right-stick
// arrow; the left gesture chooses the arrow picture ("U"/"D" up, "L"/"R"
// out), mirrored or flipped for the direction. Owns the properties of both
// parts, registered on the list in the order the lists give. Main thread
// only.
#include "KyColor.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <cstdint>
#include <string>
#include <vector>

class KyProperties;
class KyVListEntity;
struct KyStunt;
struct KyStuntGroup;

class KyStuntChainPainter {
public:
    // One picture or text of a group's chains, layout units relative to the
    // list.
    struct Piece {
        enum Kind : int32_t { kTileBack = 0, kLeftArrow = 1, kRightArrow = 2, kTileText = 3 };
        int32_t kind = kTileBack;
        KyRect rect;
        KyRect source{0.0f, 0.0f, 1.0f, 1.0f};
        const KyUIImageProperty* image = nullptr;
        int32_t link = 0;  // the chain's link the piece belongs to (0 = the stunt itself)
    };

    // "Boost Rect" ... "Boost String ID".
    void addBoostProperties(KyProperties& properties);
    // "Stunt Tile Back Image" ... "Stunt Tile String ID".
    void addTileProperties(KyProperties& properties);

    // The pieces of one chain at `origin`, in drawing order (the stunt
    // first, back to the root); returns the chain's width.
    float planChain(const KyStunt& stunt, const KyVector2& origin, std::vector<Piece>& out) const;
    // The chains of the group's first two stunts with the tile text between
    // them, whose measured width (layout units) is `textWidth`.
    void planGroup(const KyStuntGroup& group, const KyVector2& origin, float textWidth,
                   std::vector<Piece>& out) const;

    // "Boost String ID" with "[VALUE]" the group's boost, rounded.
    std::string getBoostText(const KyStuntGroup& group) const;
    void drawBoost(KyVListEntity& list, const KyStuntGroup& group, const KyVector2& origin, float alpha) const;
    // Tile backs at `backDepth`, arrows at `arrowDepth` (offsets to the
    // list's depth); a link whose back is not drawn draws no arrows.
    void drawGroup(KyVListEntity& list, const KyStuntGroup& group, const KyVector2& origin, float alpha,
                   float backDepth, float arrowDepth) const;

    // `image` at `rect` showing `source` (texture coordinates; a negative
    // size mirrors), both cut to the list's clip rectangle. Nothing without
    // a texture; answers whether it drew.
    static bool drawClippedImage(KyVListEntity& list, const KyUIImageProperty& image, const KyRect& rect,
                                 const KyRect& source, float depthOffset, const KyColor& color);

    // "<prefix> Horizontal Alignment", "... Vertical Alignment", "... Clip",
    // "... Wordbreak" and "... ShrinkToFit", bound to `options`.
    static void addTextOptions(KyProperties& properties, const char* prefix, KyTextLayoutOptions& options);

    const std::string& getTileFont() const { return m_tileFont; }
    const std::string& getTileStringId() const { return m_tileStringId; }

private:
    KyRect m_boostRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_boostFont;
    KyTextLayoutOptions m_boostOptions;
    std::string m_boostStringId;

    KyUIImageProperty m_tileBack;
    KyRect m_tileRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyVector2 m_tileSpacing{0.0f, 0.0f};
    KyUIImageProperty m_arrowUp;
    KyRect m_arrowUpSource{0.0f, 0.0f, 0.0f, 0.0f};
    KyUIImageProperty m_arrowOut;
    KyRect m_arrowOutSource{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_leftArrowRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_rightArrowRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_tileFont;
    std::string m_tileStringId;
};
