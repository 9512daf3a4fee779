/*
 * Turns the match table in the game data into a fixed set of text rows that the inherited table
 * widget reads back cell by cell. Each tick replaces the rows, sorts them, numbers them and, while
 * nothing is selected, picks the highlighted one. The text, image and highlight queries then work
 * from those rows alone, so a query sees the state of the last rebuild. Choosing a row goes the
 * other way: its stored match id is resolved to a gamer id and handed to the game services.
 */
#include "KyNetGameLobbyTableEntity.h"

#include "KyGameServicesManager.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyStorageManager.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyVoiceChatManager.h"

#include <algorithm>
#include <cstdio>

const KyTypeRecord KyNetGameLobbyTableEntity::kTypeRecord{"KyNetGameLobbyTableEntity",
                                                          &KyGameTableEntity::kTypeRecord};

KyNetGameLobbyTableEntity::Hooks& KyNetGameLobbyTableEntity::hooks() {
    static Hooks h;
    return h;
}

KyNetGameLobbyTableEntity::KyNetGameLobbyTableEntity() {
    addTextColumn("Place", true);
    addTextColumn("Driver", true);
    addTextColumn("Boat", true);
    addTextColumn("Points", true);
    addImageColumn("Decal", false);
    addImageColumn("Number", false);
    addTextColumn("Gamestate", true);
    addImageColumn("VoiceChat", true);
    addImageColumn("Platform", true);
    KyProperties& p = getProperties();
    m_voiceMuted.addProperty(p, "VoiceChat Muted");
    m_voiceStandby.addProperty(p, "VoiceChat Standby");
    m_voiceTalking.addProperty(p, "VoiceChat Talking");
}

// Without a storage manager the null value is passed on, which is not an array, so the table
// empties instead of keeping stale players.
void KyNetGameLobbyTableEntity::onUITick(const KyParams&) {
    KyStorageManager* storage = KyStorageManager::instance();
    rebuildRows(storage ? static_cast<const KyJsonContainer&>(storage->getGameData())["NetGameLobbyTable"]
                        : KyJsonContainer::null);
}

// Reads each field separately and starts from a default row, so an entry lacking a field still
// gets a row, with empty text or 0 points. Anything but an array counts as zero entries.
void KyNetGameLobbyTableEntity::rebuildRows(const KyJsonContainer& table) {
    const int count = table.getType() == KyJsonContainer::kArray ? table.size() : 0;
    // Compared before the rows are replaced, so the line is logged when the player count changes
    // and not on every tick.
    if (size_t(count) != m_rows.size()) kyLog("lobby: %d players\n", count);
    m_rows.assign(size_t(count), KyRow());
    for (int i = 0; i < count; ++i) {
        const KyJsonContainer& e = table[i];
        KyRow& row = m_rows[size_t(i)];
        std::string text;
        e["Highlight"].getValue(row.highlight);
        int value = 0;
        if (e["Points"].getValue(value)) row.points = value;
        if (e["Name"].getValue(text)) copyText(row.name, sizeof row.name, text);
        // An empty boat name is not looked up; the cell stays blank.
        if (e["Boat"].getValue(text) && !text.empty()) copyText(row.boat, sizeof row.boat, getLocalizedText(text));
        std::snprintf(row.pointsText, sizeof row.pointsText, "%d", int(row.points));
        // Starts at 0, so an entry without a game state shows the text of state 0. With no hook
        // installed the cell stays empty.
        int state = 0;
        e["GameState"].getValue(state);
        if (hooks().gameStateText.isInstalled()) copyText(row.state, sizeof row.state, hooks().gameStateText(state));
        if (e["NetGameId"].getValue(text)) copyText(row.netGameId, sizeof row.netGameId, text);
        if (e["DecalName"].getValue(text)) copyText(row.decalName, sizeof row.decalName, text);
        value = 0;
        if (e["DecalNumber"].getValue(value)) row.decalNumber = value;
        row.colors[0] = readColor(e, "Color1");
        row.colors[1] = readColor(e, "Color2");
        row.colors[2] = readColor(e, "Color3");
        if (e["Platform"].getValue(text)) copyText(row.platform, sizeof row.platform, text);
    }
    // The sort must be stable: tied rows that are not highlighted keep the table's order and do
    // not swap places between ticks. Points 10, 30 and 30 (highlighted) become 30 (highlighted),
    // 30, 10.
    std::stable_sort(m_rows.begin(), m_rows.end(), [](const KyRow& a, const KyRow& b) {
        if (a.points != b.points) return a.points > b.points;
        return a.highlight && !b.highlight;
    });
    // Places are written after the sort and are plain row numbers, so equal points do not share a
    // place: 30, 30, 10 gives 1, 2, 3.
    for (size_t i = 0; i < m_rows.size(); ++i)
        std::snprintf(m_rows[i].place, sizeof m_rows[i].place, "%d", int(i + 1));
    // Later ticks leave an existing selection alone. With no rows or no highlighted one it stays
    // -1, and the next rebuild tries again. The test i-- > 0 ends the loop before the unsigned
    // index could wrap.
    if (m_selectedRow == -1)
        for (size_t i = m_rows.size(); i-- > 0;)
            if (m_rows[i].highlight) {
                m_selectedRow = int32_t(i);
                kyLog("lobby: row %d of %d selected, %s's own\n", int(i + 1), count, m_rows[i].name);
                break;
            }
}

// The text returned points into the row itself, so it is valid until the next rebuild replaces the
// rows.
const char* KyNetGameLobbyTableEntity::getCellText(int32_t row, int32_t column) {
    if (row < 0 || row >= getRowCount()) return "";
    const KyRow& r = m_rows[size_t(row)];
    switch (column) {
    case kPlace: return r.place;
    case kDriver: return r.name;
    case kBoat: return r.boat;
    case kPoints: return r.pointsText;
    case kGameState: return r.state;
    default: return "";
    }
}

void KyNetGameLobbyTableEntity::drawCellImage(int32_t row, int32_t column, float depth, const KyRect& rect,
                                              const KyRect& source) {
    if (row < 0 || row >= getRowCount()) return;
    const KyRow& r = m_rows[size_t(row)];
    const KyColor white{255, 255, 255, 255};
    switch (column) {
    case kDecal: drawDecalCell(m_textures, r.decalName, depth, rect, source); break;
    case kNumber:
        drawNumberCell(m_textures, r.decalNumber, r.colors[0], r.colors[1], r.colors[2], depth, rect, source);
        break;
    case kVoiceChat: {
        KyVoiceChatManager* voice = KyVoiceChatManager::instance();
        // When the voice chat has no answer for this player, no icon is drawn at all; standby is
        // shown just for a known, silent player.
        bool talking = false;
        // This platform's voice chat reports no muted state.
        if (voice && voice->isPlayerTalking(r.netGameId, talking))
            drawTexture((talking ? m_voiceTalking : m_voiceStandby).getTexture(), white, depth, rect, source);
        break;
    }
    case kPlatform:
        if (KyTextureAsset* icon = m_textures.getPlatformTexture(r.platform))
            drawTexture(icon->getTexture(), white, depth, rect, source);
        break;
    default: break;
    }
}

bool KyNetGameLobbyTableEntity::isRowHighlighted(int32_t row) {
    return row >= 0 && row < getRowCount() && m_rows[size_t(row)].highlight;
}

// The local player is recognised by match id and answered from the game services, without asking
// the peer hook. Others go through that hook, and an unknown player or a row out of range gives an
// empty id.
std::string KyNetGameLobbyTableEntity::getRowGamerId(int32_t row) const {
    if (row < 0 || row >= int32_t(m_rows.size())) return std::string();
    const std::string id = m_rows[size_t(row)].netGameId;
    if (hooks().localNetGameId.isInstalled() && id == hooks().localNetGameId()) {
        const KyGameServicesManager* services = KyGameServicesManager::instance();
        return services ? services->getUserId() : std::string();
    }
    std::string gamer;
    if (hooks().peerGamerId.isInstalled() && hooks().peerGamerId(id, gamer)) return gamer;
    return std::string();
}

void KyNetGameLobbyTableEntity::onRowChosen(int32_t row) {
    if (KyGameServicesManager* services = KyGameServicesManager::instance()) services->showGamerCard(getRowGamerId(row));
}
