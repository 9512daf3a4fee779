#pragma once
// The online menu's list of joinable matches: what the net-game manager's
// last room search found, a private match only when a friend of the player
// is in it (then shown locked). Matches with more friends come first, then
// those that still have room (at most 7 players). Each item draws its
// background (the friend variant when a friend is in it), the difficulty
// badge and name, "players/max" and, as its text, who of the player's
// friends is in it; an empty list shows "Empty String ID". "Refresh" empties
// the list and asks for a new search; pressing an item fires "OnStartJoin"
// and joins it ("OnNoMatches" when nothing is selected). Main thread only:
// plugs and draws run in UI events, the list is rebuilt from the manager's
// tick in "Network".
#include "KyNetGameManager.h"
#include "KyVListEntity.h"

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

class KyNetGameMatchListEntity final : public KyVListEntity, public KyNetGameManager::KyListener {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr int32_t kFullMatch = 8;

    struct Match {
        std::string id;
        int32_t players = 0;
        int32_t maxPlayers = 0;
        int32_t difficulty = 0;  // 0..2
        bool isPrivate = false;
        std::vector<std::string> friends;  // display names
        std::string friendsText;
    };

    KyNetGameMatchListEntity();
    ~KyNetGameMatchListEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onPostLoad() override;
    void onPreRelease() override;

    // KyVListEntity
    int32_t getItemCount() override { return int32_t(m_matches.size()); }
    void getItemText(int32_t index, std::string& out) override;
    void getItemImage(int32_t index, std::string& out) override;
    bool isItemLocked(int32_t index) override;
    void getItemLockedText(int32_t, std::string&) override {}
    void onSelectionChanged(int32_t) override {}
    // Joins the selected match; the pressed index is the selection.
    void onItemPressed(int32_t index) override;
    void drawItem(int32_t index, const KyVector2& origin, float alpha) override;
    void draw(float alpha) override;
    void drawLayout(bool selected) override;

    // KyNetGameManager::KyListener: appends the manager's matches, sorts the
    // list and fires "OnRefreshed".
    void onMatchListChanged() override;

    // Empties the list, then asks the manager for a new search.
    void refresh();
    // The item text of a match with these friends' names: the string id for
    // their number, each name in turn in the next "[GAMER_TAG]", every
    // "[COUNT]" the number of names not placed; empty without friends.
    static std::string friendsText(const std::vector<std::string>& friends);
    // Friends first (more before fewer), then, among matches without a
    // friend, those below kFullMatch players before the full ones.
    static bool comesBefore(const Match& a, const Match& b);

    const std::deque<Match>& getMatches() const { return m_matches; }

private:
    KyUIImageProperty m_background;
    KyUIImageProperty m_backgroundFriend;
    KyRect m_backgroundRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_difficultyImages[3];
    KyRect m_difficultyRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_difficultyFont;
    KyTextLayoutOptions m_difficultyOptions;
    KyRect m_playersRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_playersFont;
    KyTextLayoutOptions m_playersOptions;
    std::string m_emptyStringId;
    KyRect m_emptyRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_emptyFont;
    KyTextLayoutOptions m_emptyOptions;

    std::deque<Match> m_matches;
    KyNetGameManager* m_net = nullptr;  // the manager listened to
};
