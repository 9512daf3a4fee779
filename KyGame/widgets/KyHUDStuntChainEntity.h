#pragma once
// The HUD's stunt chain: while the viewport boat's driver performs a
// stunt, one tile per stunt of the combo, each a "Back Image" with two
// arrows showing that stunt's left and right gestures; the row grows at
// its end as the combo deepens and slides at "Tile Offset Rate" to stay
// centred. A landing fades the row with the success effect, sound and the
// localised name of the stunt's group ("Stunt_" + group); a crash throws
// the arrows under "Gravity" with random speeds and spins, with the crash
// effect and sound, and fades everything. A change of the viewport's boat
// empties the row.
//
// States: "Idle", "Stunt", "Crashed", "Success" (a KyFSM built at post-load
// and ended at pre-release). The walk from a stunt up its parents stops at
// a missing or repeated parent and after kMaxTiles steps, and the row never
// holds more than kMaxTiles tiles. Main thread only.
#include "KyEntity.h"
#include "KyFSM.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyUIAnchor.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <cstdint>
#include <string>
#include <vector>

class KyBoatEntity;
class KyParams;
class KyPfxSystemInstanceIF;
class KyTexture;
struct KyStunt;

class KyHUDStuntChainEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int32_t kMaxTiles = 32;
    static constexpr float kBackDepthOffset = 3.5762793e-7f;

    struct Half {
        KyTexture* texture = nullptr;
        KyRect source{0.0f, 0.0f, 0.0f, 0.0f};
        KyRect dest{0.0f, 0.0f, 0.0f, 0.0f};
        KyVector2 offset{0.0f, 0.0f};
        KyVector2 velocity{0.0f, 0.0f};
        float angle = 0.0f;
        float angularVelocity = 0.0f;
    };
    struct Tile {
        KyVector2 position{0.0f, 0.0f};
        Half halves[2];  // left, right
        KyPfxSystemInstanceIF* effect = nullptr;
    };

    KyHUDStuntChainEntity();
    ~KyHUDStuntChainEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;
    void tick(float dt);
    void onStuntFinished(const KyEntity* boat, bool success);
    void draw();
    void drawLayout(bool selected);

    // The arrows of a tile for (left, right) gestures.
    void setUpTile(Tile& tile, char left, char right) const;
    // The stunts from `stunt` up its parents, at most `count`, stopping at a
    // missing or repeated one.
    static std::vector<const KyStunt*> walkParents(const KyStunt* stunt, int32_t count);
    // 0 at or below a, 1 at or above b, linear between.
    static float ramp(float t, float a, float b);

    const std::vector<Tile>& getTiles() const { return m_tiles; }
    const char* getStateName() const;
    float getTimeInState() const { return m_fsm.getTimeInState(); }
    const std::string& getSuccessText() const { return m_successText; }
    // The alphas the current state draws backgrounds and arrows at.
    float getBackAlpha() const;
    float getArrowAlpha() const;

private:
    void buildStates();
    void tickStunt(float dt);
    void launchArrows();
    void tickArrows(float dt);
    void startEffects(const std::string& name, const KyVector2& at, float distance);
    void placeEffect(Tile& tile, const KyVector2& at, float distance) const;
    void tickEffects(float dt, const KyVector2& at, float distance);
    void drawEffects() const;
    void releaseEffects();
    void drawBackgrounds(float alpha) const;
    void drawArrows(float alpha) const;
    void drawSuccessText(const char* text, float alpha) const;
    KyRect toScreen(const KyRect& local) const;

    KyVector2 m_position{0.0f, 0.0f};
    KyUIImageProperty m_backImage;
    KyUIImageProperty m_arrowUpImage;
    KyUIImageProperty m_arrowOutImage;
    KyRect m_arrowUpSrc{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_arrowOutSrc{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_tileRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_leftArrowRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_rightArrowRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyVector2 m_spacing{0.0f, 0.0f};
    KyUIAnchor m_anchor;
    KyVector2 m_minLinVel{-100.0f, -100.0f};
    KyVector2 m_maxLinVel{100.0f, 0.0f};
    float m_minAngVel = -360.0f;
    float m_maxAngVel = 360.0f;
    KyVector2 m_gravity{0.0f, 100.0f};
    float m_crashedTileFadeTime = 0.5f;
    KyVector2 m_crashedFadeTime{1.0f, 1.5f};
    std::string m_crashedPfxName;
    KyVector2 m_crashedPfxPos{0.0f, 0.0f};
    float m_crashedPfxDist = 10.0f;
    std::string m_crashedSfx;
    KyVector2 m_successFadeTime{1.0f, 1.5f};
    std::string m_successPfxName;
    KyVector2 m_successPfxPos{0.0f, 0.0f};
    float m_successPfxDist = 10.0f;
    std::string m_successSfx;
    KyRect m_stuntTextRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_font;
    KyTextLayoutOptions m_textLayout;
    float m_tileOffsetRate = 100.0f;

    std::vector<Tile> m_tiles;
    const KyBoatEntity* m_lastBoat = nullptr;  // identity only
    std::string m_successText;
    KyFSM m_fsm;
    bool m_started = false;
    int32_t m_viewport = 0;
};
