#pragma once
// The players of the current online match, rebuilt every tick from the
// game data's "NetGameLobbyTable" (written by the online mode): place,
// name, localised boat, points, game state, decal, number, voice chat and
// platform icon. Rows are ordered by points (more first; on equal points
// the highlighted row, the local player's, comes first; otherwise the
// table's order) and numbered from 1. While nothing is selected the first
// rebuild with rows selects the last highlighted row. Choosing a row shows
// that player's profile through the game services. Texts from the network
// are cut to their fields at a whole UTF-8 character. The transition is not
// ticked. Main thread only.
#include "KyGameTableEntity.h"
#include "KyGameTableTextureHelper.h"

#include <string>
#include <vector>

class KyNetGameLobbyTableEntity : public KyGameTableEntity {
public:
    static const KyTypeRecord kTypeRecord;
    enum Column : int32_t { kPlace, kDriver, kBoat, kPoints, kDecal, kNumber, kGameState, kVoiceChat, kPlatform };

    struct Hooks {
        // The localised text of a peer's game state (0..4, clamped).
        KyHook<std::string(int32_t state)> gameStateText{"KyNetGameLobbyTableEntity.gameStateText"};
        // This machine's id in the match.
        KyHook<std::string()> localNetGameId{"KyNetGameLobbyTableEntity.localNetGameId"};
        // The gamer id of the match's peer with that id; false when none.
        KyHook<bool(const std::string& netGameId, std::string& gamerId)> peerGamerId{
            "KyNetGameLobbyTableEntity.peerGamerId"};
    };
    static Hooks& hooks();

    struct KyRow {
        bool highlight = false;
        int32_t points = 0;
        char place[8] = {};
        char name[64] = {};
        char boat[64] = {};
        char pointsText[64] = {};
        char state[64] = {};
        char netGameId[64] = {};
        char decalName[64] = {};
        int32_t decalNumber = 0;
        KyColor colors[3] = {{0, 0, 0, 255}, {0, 0, 0, 255}, {0, 0, 0, 255}};
        char platform[64] = {};
    };

    KyNetGameLobbyTableEntity();
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    int32_t getRowCount() override { return int32_t(m_rows.size()); }
    const char* getCellText(int32_t row, int32_t column) override;
    void drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect, const KyRect& source) override;
    bool isRowHighlighted(int32_t row) override;
    void onUITick(const KyParams& params) override;
    void onRowChosen(int32_t row) override;
    // Rebuilds the rows from `table` (an array of row objects).
    void rebuildRows(const KyJsonContainer& table);
    // The gamer id choosing row `row` hands to the game services.
    std::string getRowGamerId(int32_t row) const;

    const std::vector<KyRow>& getRows() const { return m_rows; }

private:
    KyUIImageProperty m_voiceMuted;
    KyUIImageProperty m_voiceStandby;
    KyUIImageProperty m_voiceTalking;
    std::vector<KyRow> m_rows;
    KyGameTableTextureHelper m_textures;
};
