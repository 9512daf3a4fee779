#pragma once
// The controller assignment of a split-screen game: one icon per connected
// game pad, first all in the unassigned area (slot 0), which each player
// moves into a player box (slots 1 to "Player Count") with the direction
// buttons of their own pad, along a fixed navigation table. In a team game
// UIAction1 toggles the pressing pad's team, shown by the icon's tint.
// "IsValid" is true while every player box holds exactly one pad. On
// release the pad of each player goes to the game configuration's
// split-screen pad list and, in a team game, each player's team to the
// game data's "SplitScreenTeams"; the set-up panels of the next screen read
// both. A pad that disconnects returns to the unassigned area at the next
// tick. Each tick sets the text macro "SPLIT_PADS" to the pads connected of
// those the players need ("1 of 2"). Main thread only.
#include "KyEntity.h"
#include "KyHook.h"
#include "KyRect.h"
#include "KyUIImageProperty.h"
#include "KyVector2.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class KyParams;
class KyScriptComponent;

class KySplitScreenSelectEntity : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int32_t kPadCount = 8;
    static constexpr int32_t kSlotCount = 9;  // the unassigned area and eight player boxes
    static constexpr int32_t kMinPlayers = 2;
    static constexpr int32_t kMaxPlayers = 8;
    static constexpr int32_t kPositionCount = 7;  // "Position 0" ... "Position 6"; slots 7 and 8 sit at 0, 0
    static constexpr int32_t kImageCount = 4;      // by device type
    static constexpr float kLayerStep = 3.5762793e-7f;

    struct Hooks {
        // Plays UI sound `sound` of the game utility (0: "UI/Navigate").
        KyHook<void(int32_t sound)> playUISound{"KySplitScreenSelectEntity.playUISound"};
    };
    static Hooks& hooks();

    // One pad icon as the next draw places it, in UI units.
    struct Icon {
        int32_t pad = 0;
        KyVector2 position{0.0f, 0.0f};  // after centring
    };

    KySplitScreenSelectEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onPostLoad() override;
    void onPreRelease() override;

    // The slot that UI button 0-3 (Up, Down, Left, Right) leads to from
    // `slot` with `players` players; -1 for no move (also for a player
    // count without rows and a button outside 0-3).
    static int32_t navigate(int32_t players, int32_t slot, int32_t button);

    // The highest player slot 1 ... "Player Count" holding the pad, else 0.
    int32_t getSlotOf(int32_t pad) const;
    uint32_t getSlotMask(int32_t slot) const;
    int32_t getPadTeam(int32_t pad) const;
    bool isValid() const;
    int32_t getPlayerCount() const { return m_playerCount; }
    bool isHidden() const { return m_hidden; }

    void onUITick();
    // Only presses count; `pad` is the pad that pressed.
    void onUIGamePad(int32_t button, bool pressed, int32_t pad);
    void onUIDraw();
    // The editor's view: every slot with every connected pad.
    void drawLayout();

    // The icons of `slot` for the pads of `mask`, placed and centred as
    // drawSlot draws them.
    std::vector<Icon> layoutSlot(int32_t slot, uint32_t mask) const;
    void drawSlot(int32_t slot, uint32_t mask, float alpha);

    KyScriptComponent* getScript() const { return m_script; }

private:
    // Connected pads; every pad without a game-pad component.
    static bool isPadConnected(int32_t pad);
    static int32_t padDeviceType(int32_t pad);
    KyVector2 slotOrigin(int32_t slot) const;

    KyScriptComponent* m_script;
    bool m_hidden = false;
    int32_t m_playerCount = 4;
    int32_t m_columnCount = 8;
    KyVector2 m_offset{0.0f, 0.0f};
    std::array<KyVector2, kPositionCount> m_positions{};
    std::array<KyUIImageProperty, kImageCount> m_images;
    KyRect m_imageRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyVector2 m_indexPosition{0.0f, 0.0f};
    std::string m_indexFont;

    std::array<uint32_t, kSlotCount> m_slots{};
    std::array<int32_t, kPadCount> m_teams{};
};
