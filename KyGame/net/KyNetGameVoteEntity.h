#pragma once
// The track vote of the waiting room: one column per vote slot of this
// race (the match's shuffled net tracks, "Game"/"NetGameTrackVoteChoices"
// of them at most), each with the track's icon, the number of players who
// chose it and the track's name. "SetChoice" takes the local player's vote
// and broadcasts "OnNetGameVote" for the online mode; the choice travels to
// the other machines twice a second as a track-vote replication message
// under the entity's long-name hash, and a vote from a peer is counted once
// its clock is synchronised. Once "OnNetGameVotingClosed" arrives the
// choice is fixed and the icons draw in grey.
//
// The icons are taken when the screen loads (loadChoiceTextures), so a
// widget shows the tracks of the race counter it was loaded under. Main
// thread only: plugs and draws run in UI events, messages and ticks come
// from the replication manager in "Network".
#include "KyEntity.h"
#include "KyReplicationManager.h"
#include "KyRect.h"
#include "KyTextLayoutOptions.h"
#include "KyUIAnchor.h"
#include "KyVector2.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

class KyParams;
class KyScriptComponent;
class KyTextureAsset;
struct KyUIDrawParams;

class KyNetGameVoteEntity final : public KyEntity, public KyReplicationManager::KyListener {
public:
    static const KyTypeRecord kTypeRecord;
    static constexpr float kReplicationRate = 2.0f;
    static constexpr float kLayerStep = 3.5762793e-7f;

    KyNetGameVoteEntity();
    ~KyNetGameVoteEntity() override;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }

    void onLoadFinished() override;
    void onPostLoad() override;
    void onPreRelease() override;

    // Takes the choice (0 when the parameters do not begin with an int) and
    // broadcasts "OnNetGameVote" with the same parameters; nothing once
    // voting is closed.
    void setChoice(const KyParams& params);
    // One icon per slot of the game utility's track-vote list: the texture
    // "UI/SelectionIcons/Track_<Track>" of the slot's "Tracks" row when it
    // is listed, else an empty entry. Earlier icons are released first.
    void loadChoiceTextures();
    void releaseChoiceTextures();
    // The players whose vote is slot `slot`: the local choice and every
    // current peer of the net-game manager whose last counted vote it is.
    int32_t countVotes(int32_t slot) const;
    void draw(float alpha);
    // The editor's preview: the first tracks' icons, the slot numbers and a
    // placeholder name.
    void drawLayout(bool selected);

    // KyReplicationManager::KyListener
    void onReplicationMessage(KyNetGameManager::Peer* peer, uint8_t code, const uint8_t* body) override;
    void onReplicationTick() override;

    bool isVisible() const { return m_visible; }
    bool isVotingClosed() const { return m_votingClosed; }
    int32_t getChoice() const { return m_choice; }
    uint32_t getReplicationId() const { return m_replicationId; }
    const std::map<std::string, int32_t>& getVotes() const { return m_votes; }
    const std::vector<KyTextureAsset*>& getChoiceTextures() const { return m_choiceTextures; }
    KyScriptComponent* getScript() const { return m_script; }

private:
    // A rectangle of slot `slot` (authoring pixels relative to the entity)
    // in screen fractions, anchored.
    KyRect slotRect(const KyUIDrawParams& params, const KyRect& rect, int32_t slot) const;
    void drawText(const KyUIDrawParams& params, const std::string& text, const std::string& font,
                  const KyRect& rect, const KyTextLayoutOptions& layout, float alpha) const;
    void drawIcon(float depth, KyTextureAsset* icon, const KyRect& rect, float alpha, bool grey) const;
    // The "Track" cell of the "Tracks" row of track index `track`.
    static std::string trackName(int32_t track);

    bool m_visible = true;
    KyVector2 m_position{0.0f, 0.0f};
    KyVector2 m_spacing{0.0f, 0.0f};
    KyRect m_imageRect{0.0f, 0.0f, 0.0f, 0.0f};
    KyRect m_voteCountRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_voteCountFont;
    KyTextLayoutOptions m_voteCountLayout;
    KyRect m_trackNameRect{0.0f, 0.0f, 0.0f, 0.0f};
    std::string m_trackNameFont;
    KyTextLayoutOptions m_trackNameLayout;
    KyUIAnchor m_anchor;

    std::vector<KyTextureAsset*> m_choiceTextures;  // one reference each; null for a missing icon
    bool m_votingClosed = false;
    int32_t m_choice = -1;
    std::string m_shownTally;  // the counts last drawn, for the log
    std::map<std::string, int32_t> m_votes;  // by peer id
    uint32_t m_replicationId = 0;
    bool m_replicating = false;
    KyScriptComponent* m_script = nullptr;
};
