/*
 * Shows the track vote: per choice an icon, a vote count and a track name, placed slot by slot
 * along a spacing vector. The script sets the local choice, the replication tick repeats it to the
 * peers, and their choices arrive as messages stored by peer id. Drawing counts both afresh. The
 * list of choice textures sets how many slots are drawn, so it keeps a null entry where an icon is
 * missing. Replication runs from onPostLoad to onPreRelease, with the destructor covering the case
 * where the latter did not run.
 */
#include "KyNetGameVoteEntity.h"

#include "KyAssetFactory.h"
#include "KyBasicProperty.h"
#include "KyEventManager.h"
#include "KyFontDB.h"
#include "KyFontEnumProperty.h"
#include "KyGameGfxUtil.h"
#include "KyGameUtil.h"
#include "KyGfxSortKey.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyNetGameMsg.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStringDB.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyTrackVoteReplicationMsg.h"
#include "KyUIDrawParams.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

const KyTypeRecord KyNetGameVoteEntity::kTypeRecord{"KyNetGameVoteEntity", &KyEntity::kTypeRecord};

namespace {

const KyStaticIntEnumProperty::Entry kKyVoteHorizontalChoices[] = {
    {"left", KyTextLayoutOptions::kLeft},
    {"center", KyTextLayoutOptions::kCenter},
    {"right", KyTextLayoutOptions::kRight},
    {"right-ea-left", KyTextLayoutOptions::kRightEastAsianLeft},
    {nullptr, 0},
};
const KyStaticIntEnumProperty::Entry kKyVoteVerticalChoices[] = {
    {"top", KyTextLayoutOptions::kTop},
    {"center", KyTextLayoutOptions::kMiddle},
    {"bottom", KyTextLayoutOptions::kBottom},
    {"baseline", KyTextLayoutOptions::kBaseline},
    {nullptr, 0},
};

// The five layout properties of one text, bound to `layout`; the names
// are literals, since a property keeps its name's address.
void addVoteLayoutProperties(KyProperties& p, const char* horizontal, const char* vertical, const char* clip,
                             const char* wordbreak, const char* shrink, KyTextLayoutOptions& layout) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    p.add(new KyStaticIntEnumProperty(horizontal, layout.horizontalAlignment, kKyVoteHorizontalChoices));
    p.add(new KyStaticIntEnumProperty(vertical, layout.verticalAlignment, kKyVoteVerticalChoices));
    p.add(new Bool(clip, layout.clip));
    p.add(new Bool(wordbreak, layout.wordBreak));
    p.add(new Bool(shrink, layout.shrinkToFit));
}

// Gives 0 without the game utility, in which case no choices are loaded.
int32_t voteChoiceLimit() {
    int32_t n = 0;
    if (const KyGameUtil* util = KyGameUtil::instance())
        util->getDatabase("ConstantDB")["Game"]["NetGameTrackVoteChoices"].getValue(n);
    return n;
}

// Falls back to the shared null container, so callers can ask for the size without a null test.
const KyJsonContainer& tracksSheet() {
    if (const KyGameUtil* util = KyGameUtil::instance()) return util->getSheet("Tracks");
    return KyJsonContainer::null;
}

uint8_t alphaByte(float alpha) {
    return uint8_t(std::floor(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f + 0.5f));
}

// Asks whether the asset exists before creating it and answers null otherwise. The caller owns the
// result and hands it back through releaseAsset.
KyTextureAsset* listedTexture(const std::string& name) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (!factory || !factory->doesAssetExist<KyTextureAsset>(name.c_str())) return nullptr;
    return factory->createAsset<KyTextureAsset>(name.c_str());
}

}  // namespace

// Binds the editable properties to the members, then registers the script plugs and event
// handlers. Their lambdas capture this, so they are valid only while the widget lives.
KyNetGameVoteEntity::KyNetGameVoteEntity() : KyEntity(0) {
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    using Vector2 = KyBasicProperty<KyVector2, KyProperty::kVector2>;
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Visible", m_visible));
    p.add(new Vector2("Position", m_position));
    p.add(new Vector2("Spacing", m_spacing));
    p.add(new Rect("Image Rect", m_imageRect));
    p.add(new Rect("Vote Count Rect", m_voteCountRect));
    p.add(new KyFontEnumProperty("Vote Count Font", m_voteCountFont));
    addVoteLayoutProperties(p, "Vote Count Horizontal Alignment", "Vote Count Vertical Alignment", "Vote Count Clip",
                            "Vote Count Wordbreak", "Vote Count ShrinkToFit", m_voteCountLayout);
    p.add(new Rect("Track Name Rect", m_trackNameRect));
    p.add(new KyFontEnumProperty("Track Name Font", m_trackNameFont));
    addVoteLayoutProperties(p, "Track Name Horizontal Alignment", "Track Name Vertical Alignment", "Track Name Clip",
                            "Track Name Wordbreak", "Track Name ShrinkToFit", m_trackNameLayout);
    m_anchor.addProperties(p);

    m_script = addComponent(new KyScriptComponent(this, 140, true));
    m_script->addInputPlug("Show", KyParamDecl(), [this](const KyParams&) {
        m_visible = true;
        return KyRetVal::none();
    });
    m_script->addInputPlug("Hide", KyParamDecl(), [this](const KyParams&) {
        m_visible = false;
        return KyRetVal::none();
    });
    m_script->addInputPlug("SetChoice", KyParamDecl(1, KyParams::kInt), [this](const KyParams& params) {
        setChoice(params);
        return KyRetVal::none();
    });
    getEventMap().registerHandler("OnUIDraw", [this](const KyParams&) { draw(1.0f); });
    // Closing the vote makes setChoice ignore further input and turns the icons grey; counting and
    // replication carry on.
    getEventMap().registerHandler("OnNetGameVotingClosed", [this](const KyParams&) { m_votingClosed = true; });
}

KyNetGameVoteEntity::~KyNetGameVoteEntity() {
    if (m_replicating)
        if (KyReplicationManager* manager = KyReplicationManager::instance()) {
            // m_replicating is still set here only if onPreRelease has not run since onPostLoad.
            // The listener test keeps an entry that another widget registered under the same id.
            const KyReplicationManager::Entry* e = manager->findReplicator(m_replicationId);
            if (e && e->listener == this) manager->removeReplicator(m_replicationId);
        }
    releaseChoiceTextures();
}

void KyNetGameVoteEntity::onLoadFinished() { loadChoiceTextures(); }

void KyNetGameVoteEntity::onPostLoad() {
    KyReplicationManager* manager = KyReplicationManager::instance();
    if (!manager) return;
    // The id is the hash of the widget's long name, so it needs no negotiation; onReplicationTick
    // sends its messages under the same id.
    m_replicationId = getLongNameHash();
    manager->addReplicator(m_replicationId, this, kReplicationRate);
    m_replicating = true;
}

void KyNetGameVoteEntity::onPreRelease() {
    if (!m_replicating) return;
    // Cleared before anything else, so a second call or the destructor does not try to remove the
    // entry again.
    m_replicating = false;
    KyReplicationManager* manager = KyReplicationManager::instance();
    if (!manager) return;
    // Another widget may have taken the id since; only our own entry goes.
    const KyReplicationManager::Entry* e = manager->findReplicator(m_replicationId);
    if (e && e->listener == this) manager->removeReplicator(m_replicationId);
}

// The choice is a slot number, not a track number, as countVotes compares it with slots. A missing
// or wrongly typed argument selects slot 0, while the event passes on the parameters as they came.
// After closing, neither the choice nor the event goes through.
void KyNetGameVoteEntity::setChoice(const KyParams& params) {
    if (m_votingClosed) return;
    KyParams::KyAccessor in(params);
    m_choice = in.verifyNextType(KyParams::kInt) ? in.getInt() : 0;
    if (KyEventManager* events = KyEventManager::instance()) events->broadcast("OnNetGameVote", params);
}

// Row 0 of the sheet is skipped, so track 0 reads row 1. With 5 rows, track 3 reads row 4, and
// track 4 or a negative number gives an empty name.
std::string KyNetGameVoteEntity::trackName(int32_t track) {
    const KyJsonContainer& tracks = tracksSheet();
    std::string name;
    if (track >= 0 && track + 1 < tracks.size())
        KyGameUtil::sheetCell(tracks, tracks[track + 1], "Track").getValue(name);
    return name;
}

void KyNetGameVoteEntity::releaseChoiceTextures() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    for (KyTextureAsset* t : m_choiceTextures)
        if (t && factory) factory->releaseAsset(t);
    // Runs even without a factory, so no stale pointers are left to draw.
    m_choiceTextures.clear();
}

// Releases the old icons first, so it can be called again. The slot count is the smaller of the
// configured limit and the votes on offer: a limit of 3 with 5 tracks gives 3. Without votes the
// list stays empty and draw shows nothing.
void KyNetGameVoteEntity::loadChoiceTextures() {
    releaseChoiceTextures();
    KyGameUtil* util = KyGameUtil::instance();
    if (!util || util->getTrackVotes().empty()) return;
    const int32_t n = std::min(voteChoiceLimit(), int32_t(util->getTrackVotes().size()));
    for (int32_t i = 0; i < n; ++i)
        m_choiceTextures.push_back(listedTexture("UI/SelectionIcons/Track_" + trackName(util->getTrackVoteChoice(i))));
}

void KyNetGameVoteEntity::onReplicationMessage(KyNetGameManager::Peer* peer, uint8_t code, const uint8_t* body) {
    // Votes from a peer whose clock is not yet synchronised are ignored; a later repeat gets
    // through once it is.
    if (code != KyNetGameMsg::kTrackVote || !peer || !body || !peer->clockSynchronised) return;
    KyTrackVoteReplicationMsg msg;
    msg.read(body);
    // Overwrites the peer's earlier vote, so repeats count once and a changed mind moves the vote.
    m_votes[peer->id] = msg.vote;
}

// Sends the current choice on every tick, changed or not. The message is unreliable, so the next
// tick makes up for a lost one. The body carries the choice as 16 bits.
void KyNetGameVoteEntity::onReplicationTick() {
    KyTrackVoteReplicationMsg msg;
    msg.vote = int16_t(m_choice);
    sendNetGameMsg(nullptr, 0, m_replicationId, msg);
}

// Adds the local choice to those of the peers the manager lists now, so a stored vote from a peer
// no longer listed does not count. With local choice 1 and peers on 1 and 0, slot 1 has 2 votes
// and slot 0 has 1.
int32_t KyNetGameVoteEntity::countVotes(int32_t slot) const {
    int32_t count = m_choice == slot ? 1 : 0;
    KyNetGameManager* net = KyNetGameManager::instance();
    for (int32_t i = 0; net && i < net->getPeerCount(); ++i) {
        const auto it = m_votes.find(net->getPeer(i)->id);
        if (it != m_votes.end() && it->second == slot) ++count;
    }
    return count;
}

KyRect KyNetGameVoteEntity::slotRect(const KyUIDrawParams& params, const KyRect& rect, int32_t slot) const {
    // Spacing is applied before normalising and anchoring, so it is in the same units as the
    // rectangle: x 50 with spacing 200 puts slot 2 at 450.
    const KyRect local(rect.x + m_spacing.x * float(slot), rect.y + m_spacing.y * float(slot), rect.width,
                       rect.height);
    KyRect out;
    m_anchor.apply(params.toNormalized(local), out);
    return out;
}

void KyNetGameVoteEntity::drawText(const KyUIDrawParams& params, const std::string& text, const std::string& font,
                                   const KyRect& rect, const KyTextLayoutOptions& layout, float alpha) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    const KyFontDB* fonts = KyFontDB::instance();
    if (text.empty() || !util || !fonts) return;
    const KyFontDB::KyEntry& entry = fonts->getFont(font.c_str());
    if (!entry.getFont()) return;
    // Works on a copy, so the scaling does not build up in the font database's entry. The size
    // follows the mean of both scales: 1.5 and 1.0 give 1.25.
    KyFontDrawParams drawParams = entry.params;
    drawParams.size *= (params.scaleX + params.scaleY) * 0.5f;
    util->getFontDraw().drawString(params.depth, entry.getFont(), text.c_str(), drawParams, rect,
                                   layout.toFontDrawFlags(), alpha, KyVector2(0.0f, 0.0f),
                                   int(KyGfxSortTranslucencyType::UiModulate));
}

void KyNetGameVoteEntity::drawIcon(float depth, KyTextureAsset* icon, const KyRect& rect, float alpha,
                                   bool grey) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    KyTexture* texture = icon ? icon->getTexture() : nullptr;
    if (!util || !texture) return;
    const KyColor color{255, 255, 255, alphaByte(alpha)};
    const KyRect uv(0.0f, 0.0f, 1.0f, 1.0f);
    // Pushed only after the early return above, so each push meets its pop below.
    util->pushMatrix(util->getMatrix() * getUIScreenToClip());
    KyGameGfxUtil* game = KyGameGfxUtil::instance();
    // Without the game's drawing utility a grey icon falls back to the normal coloured draw.
    if (grey && game)
        game->drawGrayScaleTexture(depth, texture, nullptr, color, rect, uv);
    else
        util->drawTexture2d(depth, texture, color, rect, uv, uint32_t(KyGfxSortTranslucencyType::UiModulate));
    util->popMatrix();
}

// Needs loaded choices, though single icons may be null: such a slot still gets its count and
// name. Icons lie one layer step from the depth used for the texts.
void KyNetGameVoteEntity::draw(float alpha) {
    if (!m_visible || m_choiceTextures.empty()) return;
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    const KyGameUtil* util = KyGameUtil::instance();
    KyStringDB* strings = KyStringDB::instance();
    std::string tally;
    for (int32_t i = 0; i < int32_t(m_choiceTextures.size()); ++i) {
        drawIcon(p.depth + kLayerStep, m_choiceTextures[size_t(i)], slotRect(p, m_imageRect, i), alpha,
                 m_votingClosed);
        const std::string count = std::to_string(countVotes(i));
        tally += (i ? " " : "") + count;
        drawText(p, count, m_voteCountFont, slotRect(p, m_voteCountRect, i), m_voteCountLayout, alpha);
        const std::string track = trackName(util ? util->getTrackVoteChoice(i) : 0);
        // The sheet's track name serves as the key of the displayed string, and is shown itself
        // when there is no string database.
        drawText(p, strings ? strings->getString(track.c_str()) : track, m_trackNameFont,
                 slotRect(p, m_trackNameRect, i), m_trackNameLayout, 1.0f);
    }
    // Each change of what the players see: "vote: tallies 0 2 0 open", and
    // "... closed" once the icons are grey.
    tally += m_votingClosed ? " closed" : " open";
    // Drawing repeats with each OnUIDraw, so comparing with the last tally keeps the log to actual
    // changes.
    if (tally != m_shownTally) {
        m_shownTally = tally;
        kyLog("vote: tallies %s\n", tally.c_str());
    }
}

// Draws a preview with placeholder texts, using the slot number in place of the count. If no
// choices are loaded it takes the first tracks of the sheet; they stay in the list, so later calls
// do not load them again.
void KyNetGameVoteEntity::drawLayout(bool) {
    if (m_choiceTextures.empty()) {
        const KyJsonContainer& tracks = tracksSheet();
        // One row is taken off because trackName skips row 0, and max keeps an empty sheet from
        // giving -1.
        const int32_t n = std::min(voteChoiceLimit(), std::max(0, tracks.size() - 1));
        for (int32_t i = 0; i < n; ++i) m_choiceTextures.push_back(listedTexture("UI/SelectionIcons/Track_" + trackName(i)));
    }
    KyUIDrawParams p;
    getUIDrawParams(this, p);
    for (int32_t i = 0; i < int32_t(m_choiceTextures.size()); ++i) {
        drawIcon(p.depth + kLayerStep, m_choiceTextures[size_t(i)], slotRect(p, m_imageRect, i), 1.0f, false);
        drawText(p, std::to_string(i), m_voteCountFont, slotRect(p, m_voteCountRect, i), m_voteCountLayout, 1.0f);
        drawText(p, "Track Name", m_trackNameFont, slotRect(p, m_trackNameRect, i), m_trackNameLayout, 1.0f);
    }
}
