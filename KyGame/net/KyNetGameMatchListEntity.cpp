/*
 * Keeps a display copy of the net-game manager's search results and draws it as list rows. Refresh
 * empties the copy and asks for a search; when the manager calls onMatchListChanged(), the copy is
 * rebuilt, sorted and announced to script with OnRefreshed. The row getters and drawItem() read
 * m_matches by index, so they share the sorted order, and a press joins the selected match by its
 * id. onPostLoad() registers the listener; onPreRelease() or the destructor removes it.
 */
#include "KyNetGameMatchListEntity.h"

#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyFontEnumProperty.h"
#include "KyGameServicesManager.h"
#include "KyGameTextBaseEntity.h"
#include "KyLog.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyScriptPlug.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStringDB.h"
#include "KyStringProperty.h"
#include "KyStringUtil.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

const KyTypeRecord KyNetGameMatchListEntity::kTypeRecord{"KyNetGameMatchListEntity", &KyVListEntity::kTypeRecord};

namespace {

// The five layout properties of one text, bound to `options`; the names
// are literals, since a property keeps its name's address.
void matchListTextOptions(KyProperties& p, const char* horizontal, const char* vertical, const char* clip,
                          const char* wordbreak, const char* shrink, KyTextLayoutOptions& options) {
    using Bool = KyBasicProperty<bool, KyProperty::kBool>;
    p.add(new KyStaticIntEnumProperty(horizontal, options.horizontalAlignment, KyGameTextBaseEntity::kHorizontalChoices));
    p.add(new KyStaticIntEnumProperty(vertical, options.verticalAlignment, KyGameTextBaseEntity::kVerticalChoices));
    p.add(new Bool(clip, options.clip));
    p.add(new Bool(wordbreak, options.wordBreak));
    p.add(new Bool(shrink, options.shrinkToFit));
}

std::string matchListString(const char* id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id) : std::string(id);
}

KyColor matchListWhite(float alpha) {
    // Clamping before scaling keeps the cast to uint8_t within 0 to 255; an alpha of 0.5 gives
    // 127.5, which rounds to 128.
    const float a = std::round(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f);
    return KyColor{255, 255, 255, uint8_t(a)};
}

}  // namespace

KyNetGameMatchListEntity::KyNetGameMatchListEntity() {
    using Rect = KyBasicProperty<KyRect, KyProperty::kRect>;
    KyProperties& p = getProperties();
    m_background.addProperty(p, "Background Image");
    m_backgroundFriend.addProperty(p, "Background With Friend Image");
    p.add(new Rect("Background Rect", m_backgroundRect));
    p.add(new KyAssetNameProperty("KyTextureAsset", "Difficulty0 Image", m_difficultyImages[0]));
    p.add(new KyAssetNameProperty("KyTextureAsset", "Difficulty1 Image", m_difficultyImages[1]));
    p.add(new KyAssetNameProperty("KyTextureAsset", "Difficulty2 Image", m_difficultyImages[2]));
    p.add(new Rect("Difficulty Text Rect", m_difficultyRect));
    p.add(new KyFontEnumProperty("Difficulty Font", m_difficultyFont));
    matchListTextOptions(p, "Difficulty Horizontal Alignment", "Difficulty Vertical Alignment", "Difficulty Clip",
                         "Difficulty Wordbreak", "Difficulty ShrinkToFit", m_difficultyOptions);
    p.add(new Rect("Num Players Text Rect", m_playersRect));
    p.add(new KyFontEnumProperty("Num Players Font", m_playersFont));
    matchListTextOptions(p, "Num Players Horizontal Alignment", "Num Players Vertical Alignment", "Num Players Clip",
                         "Num Players Wordbreak", "Num Players ShrinkToFit", m_playersOptions);
    p.add(new KyStringProperty("Empty String ID", m_emptyStringId));
    p.add(new Rect("Empty Rect", m_emptyRect));
    p.add(new KyFontEnumProperty("Empty Font", m_emptyFont));
    matchListTextOptions(p, "Empty Horizontal Alignment", "Empty Vertical Alignment", "Empty Clip",
                         "Empty Wordbreak", "Empty ShrinkToFit", m_emptyOptions);

    m_script->addInputPlug("Refresh", KyParamDecl(), [this](const KyParams&) {
        refresh();
        return KyRetVal::none();
    });
    // Also true while a requested search is still running, since refresh() empties the list at
    // once and the results come later.
    m_script->addInputPlug("IsEmpty", KyParamDecl(), [this](const KyParams&) {
        return KyRetVal::fromBool(m_matches.empty());
    }, KyScriptPlug::kReturnBool);
    for (const char* output : {"OnStartJoin", "OnNoMatches", "OnRefreshed"})
        m_script->addOutputPlug(output, KyParamDecl());
}

KyNetGameMatchListEntity::~KyNetGameMatchListEntity() {
    // m_net is still set here only if onPreRelease() has not run since loading. The comparison
    // with the current instance avoids calling into a manager that is already destroyed.
    if (m_net && m_net == KyNetGameManager::instance()) m_net->removeListener(this);
}

void KyNetGameMatchListEntity::onPostLoad() {
    KyVListEntity::onPostLoad();
    // addListener() does not look for duplicates, so without this test a second load would
    // register the list twice and rebuild it twice per search.
    if (m_net) return;
    m_net = KyNetGameManager::instance();
    if (m_net) m_net->addListener(this);
}

void KyNetGameMatchListEntity::onPreRelease() {
    if (m_net) m_net->removeListener(this);
    m_net = nullptr;
}

void KyNetGameMatchListEntity::getItemText(int32_t index, std::string& out) {
    if (index >= 0 && index < getItemCount()) out = m_matches[size_t(index)].friendsText;
}

void KyNetGameMatchListEntity::getItemImage(int32_t index, std::string& out) {
    // The difficulty indexes the three images directly, which works because onMatchListChanged()
    // clamps it to 0..2 and drawLayout() uses i % 3. A row index out of range leaves out
    // unchanged, as in getItemText().
    if (index >= 0 && index < getItemCount()) out = m_difficultyImages[m_matches[size_t(index)].difficulty];
}

bool KyNetGameMatchListEntity::isItemLocked(int32_t index) {
    return index >= 0 && index < getItemCount() && m_matches[size_t(index)].isPrivate;
}

std::string KyNetGameMatchListEntity::friendsText(const std::vector<std::string>& friends) {
    if (friends.empty()) return std::string();
    const char* id = friends.size() == 1   ? "MatchList_OneFriend"
                     : friends.size() == 2 ? "MatchList_TwoFriends"
                                           : "MatchList_MoreFriends";
    std::string text = matchListString(id);
    // Each name fills one [GAMER_TAG] and placed counts those that found one, so the text itself
    // decides how many names appear. With 5 friends and a text holding two tags, placed ends at 2
    // and [COUNT] becomes 3.
    size_t placed = 0;
    for (const std::string& name : friends)
        if (KyStringUtil::replaceFirst(text, "[GAMER_TAG]", name)) ++placed;
    KyStringUtil::replace(text, "[COUNT]", std::to_string(friends.size() - placed));
    return text;
}

// More friends come first. Only between two matches without friends does fullness count, putting
// one with room before a full one. Equal matches give false both ways, as a sort comparison must.
bool KyNetGameMatchListEntity::comesBefore(const Match& a, const Match& b) {
    if (a.friends.size() != b.friends.size()) return a.friends.size() > b.friends.size();
    return a.friends.empty() && a.players < kFullMatch && b.players >= kFullMatch;
}

void KyNetGameMatchListEntity::onMatchListChanged() {
    KyNetGameManager* net = KyNetGameManager::instance();
    if (!net) return;
    // Every search hands over the whole list: build it anew.
    m_matches.clear();
    const KyGameServicesManager* services = KyGameServicesManager::instance();
    for (const auto& [id, record] : net->getMatchList()) {
        // A private match is listed only when a friend is in it; isItemLocked() then reports it as
        // locked.
        if (record.friends.empty() && record.isPrivate) continue;
        Match m;
        m.id = id;
        m.players = record.playerCount;
        m.maxPlayers = record.maxPlayers;
        m.isPrivate = record.isPrivate;
        // Clamped because getItemImage() uses it as an array index: -1 becomes 0 and 7 becomes 2.
        m.difficulty = std::max(0, std::min(2, record.difficulty));
        // Ids that findFriend() cannot resolve are left out, so m.friends may be shorter than
        // record.friends; the text, the sorting and the background go by the names found.
        for (const std::string& friendId : record.friends)
            if (const KyGameServicesManager::UserInfo* f = services ? services->findFriend(friendId) : nullptr)
                m.friends.push_back(f->name);
        m.friendsText = friendsText(m.friends);
        m_matches.push_back(std::move(m));
    }
    // The map yields the matches ordered by id, and the stable sort keeps that order among equals,
    // so the same results give the same rows after each search.
    std::stable_sort(m_matches.begin(), m_matches.end(), &KyNetGameMatchListEntity::comesBefore);
    kyLog("net game: the match list shows %d matches\n", getItemCount());
    m_script->fire("OnRefreshed");
}

void KyNetGameMatchListEntity::refresh() {
    m_matches.clear();
    if (KyNetGameManager* net = KyNetGameManager::instance()) net->refreshMatchList();
}

void KyNetGameMatchListEntity::onItemPressed(int32_t) {
    // The selection decides, not the pressed index, and it is checked against the current count
    // because the list may have been emptied since.
    const int32_t selected = getSelectedIndex();
    if (selected < 0 || selected >= getItemCount()) {
        m_script->fire("OnNoMatches");
        return;
    }
    // Copied, not referenced: a script behind OnStartJoin may call Refresh, which clears m_matches
    // before joinMatch() gets the id.
    const std::string id = m_matches[size_t(selected)].id;
    m_script->fire("OnStartJoin");
    if (KyNetGameManager* net = KyNetGameManager::instance()) net->joinMatch(id);
}

void KyNetGameMatchListEntity::drawItem(int32_t index, const KyVector2& origin, float alpha) {
    if (index < 0 || index >= getItemCount()) return;
    const Match& m = m_matches[size_t(index)];
    const KyUIImageProperty& background = m.friends.empty() ? m_background : m_backgroundFriend;
    if (background.getTexture())
        drawImage(m_itemAnchor, background, atOrigin(m_backgroundRect, origin), 3.0f * kLayerStep,
                  matchListWhite(alpha));
    char id[32];
    std::snprintf(id, sizeof id, "Difficulty_%d", int(m.difficulty));
    const std::string difficulty = matchListString(id);
    drawFontText(m_itemAnchor, difficulty.c_str(), m_difficultyFont, m_difficultyOptions,
                 atOrigin(m_difficultyRect, origin), 0.0f, alpha);
    char players[32];
    std::snprintf(players, sizeof players, "%d/%d", int(m.players), int(m.maxPlayers));
    drawFontText(m_itemAnchor, players, m_playersFont, m_playersOptions, atOrigin(m_playersRect, origin), 0.0f,
                 alpha);
}

void KyNetGameMatchListEntity::draw(float alpha) {
    KyVListEntity::draw(alpha);
    // An empty list shows its text only if a string id is set, and that includes the time between
    // refresh() and the new results.
    if (!m_matches.empty() || m_emptyStringId.empty()) return;
    const std::string text = matchListString(m_emptyStringId.c_str());
    drawFontText(m_itemAnchor, text.c_str(), m_emptyFont, m_emptyOptions, m_emptyRect, 0.0f, alpha);
}

void KyNetGameMatchListEntity::drawLayout(bool selected) {
    // Eight sample matches fill an empty list to show the row variants: i = 0 is private without
    // friends, while i = 4 has 5 players, difficulty 1 and four friends. They stay in m_matches,
    // so the next call does not build them again.
    if (m_matches.empty())
        for (int32_t i = 0; i < 8; ++i) {
            Match m;
            m.players = i + 1;
            m.maxPlayers = kFullMatch;
            m.difficulty = i % 3;
            m.isPrivate = i == 0;
            m.friends.assign(size_t(i), std::string());
            m.friendsText = i == 0   ? std::string()
                            : i == 1 ? matchListString("MatchList_OneFriend")
                            : i == 2 ? matchListString("MatchList_TwoFriends")
                                     : matchListString("MatchList_MoreFriends");
            m_matches.push_back(std::move(m));
        }
    if (selected) {
        const KyColor white{255, 255, 255, 255};
        // Frames the empty text's rectangle with four bars, 2 units thick, laid inside its edges:
        // with y = 10 and height = 100 the bottom bar starts at 108.
        const KyRect& r = m_emptyRect;
        drawRect(m_itemAnchor, KyRect(r.x, r.y, r.width, 2.0f), 0.0f, white);
        drawRect(m_itemAnchor, KyRect(r.x, r.y + r.height - 2.0f, r.width, 2.0f), 0.0f, white);
        drawRect(m_itemAnchor, KyRect(r.x, r.y, 2.0f, r.height), 0.0f, white);
        drawRect(m_itemAnchor, KyRect(r.x + r.width - 2.0f, r.y, 2.0f, r.height), 0.0f, white);
    }
    // Comes last so that the base class finds the sample matches in place.
    KyVListEntity::drawLayout(selected);
}
