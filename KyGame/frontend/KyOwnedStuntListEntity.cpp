/*
 * Collects stunt group names once after loading and serves them to the list base by index. Drawing
 * looks each name up again to find its group, then hands that group to the chain painter over a
 * background image. Selection and press callbacks become script outputs that carry no index, so a
 * script has to ask the list for it.
 */
#include "KyOwnedStuntListEntity.h"

#include "KyBasicProperty.h"
#include "KyBoatEntity.h"
#include "KyBoatManager.h"
#include "KyGameManager.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KyStuntGroup.h"
#include "KyStuntManager.h"
#include "Skill.h"
#include "Stunt.h"

#include <cmath>

namespace {
constexpr float kOwnedBackgroundDepth = 1.0728838e-6f;
}  // namespace

const KyTypeRecord KyOwnedStuntListEntity::kTypeRecord{"KyOwnedStuntListEntity", &KyVListEntity::kTypeRecord};

KyOwnedStuntListEntity::KyOwnedStuntListEntity() {
    KyProperties& p = getProperties();
    m_painter.addBoostProperties(p);
    m_background.addProperty(p, "Background Image");
    p.add(new KyBasicProperty<KyRect, KyProperty::kRect>("Background Rect", m_backgroundRect));
    m_painter.addTileProperties(p);
    getScript()->addOutputPlug("OnSelectionChanged", KyParamDecl());
    getScript()->addOutputPlug("OnItemPressed", KyParamDecl());
}

void KyOwnedStuntListEntity::onPostLoad() {
    KyVListEntity::onPostLoad();
    m_names.clear();
    const KyBoatManager* boats = KyBoatManager::instance();
    const KyBoatEntity* human =
        boats && !boats->getLocalHumanBoats().empty() ? boats->getLocalHumanBoats().front() : nullptr;
    // Without a local human boat there is no ownership to filter by, so the whole table is listed.
    const bool all = !human || human->ownAllStunts;
    const KyGameManager* game = KyGameManager::instance();
    if (const KyStuntManager* stunts = KyStuntManager::instance())
        for (const auto& group : stunts->getTable().getGroups()) {
            if (all)
                m_names.push_back(group->name);
            else if (game && game->isStuntOwned(group->name))
                m_names.push_front(group->name);
        }
    setSelectedIndex(0, true);
}

void KyOwnedStuntListEntity::getItemText(int32_t index, std::string& out) {
    // An index out of range leaves the caller's text as it was.
    if (index >= 0 && size_t(index) < m_names.size()) out = Skill::localize("Stunt_" + m_names[size_t(index)]);
}

void KyOwnedStuntListEntity::onSelectionChanged(int32_t) { getScript()->fire("OnSelectionChanged"); }

void KyOwnedStuntListEntity::onItemPressed(int32_t) { getScript()->fire("OnItemPressed"); }

void KyOwnedStuntListEntity::drawItem(int32_t index, const KyVector2& origin, float alpha) {
    if (index < 0 || size_t(index) >= m_names.size()) return;
    // Clamping comes first because converting a float outside 0 to 255 to uint8_t is undefined; an
    // alpha of 0.5 becomes 128.
    const KyColor white{255, 255, 255, uint8_t(std::round(std::fmin(std::fmax(alpha, 0.0f), 1.0f) * 255.0f))};
    drawImage(getItemAnchor(), m_background, atOrigin(m_backgroundRect, origin), kOwnedBackgroundDepth, white);
    const KyStuntGroup* group = Stunt::findGroup(m_names[size_t(index)]);
    // A name without a group shows its background alone.
    if (!group) return;
    m_painter.drawBoost(*this, *group, origin, alpha);
    m_painter.drawGroup(*this, *group, origin, alpha, 0.0f, -kLayerStep);
}

void KyOwnedStuntListEntity::drawLayout(bool selected) {
    // Sample names give an empty list something to draw in the layout; they stay in the list until
    // onPostLoad clears it.
    if (m_names.empty())
        for (const char* name : {"BarHop", "Superman", "FrontFlip", "BackFlip", "Sidekick", "TableTop"})
            m_names.push_back(name);
    KyVListEntity::drawLayout(selected);
}
