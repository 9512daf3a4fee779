/*
 * Keeps at most one screen project alive and walks it through load, transition in, tick,
 * transition out and release. The root is looked up afresh at each use, so a project without a UI
 * screen as root stays loaded but draws nothing and counts as settled. Callers start the way out
 * with transitionOut and keep ticking until tick answers true.
 */
#include "KyScreenProject.h"

#include "KyAssetFactory.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyProjectManager.h"
#include "KyUIScreenEntity.h"
#include "KyTransitionBaseComponent.h"
#include "KyUITransitions.h"

namespace {
// Whether any transition of the tree is coming in or going out.
bool screenTreeMoving(const KyEntity* entity) {
    // Depth first, stopping at the first moving transition; an entity without one still has its
    // children searched.
    if (const KyTransitionBaseComponent* t = KyUITransitions::findTransitionComponent(entity))
        if (t->isMoving()) return true;
    for (const KyEntity* child : entity->getChildren())
        if (screenTreeMoving(child)) return true;
    return false;
}
}  // namespace

bool KyScreenProject::exists(const std::string& name) {
    KyAssetFactory* factory = KyAssetFactory::instance();
    return !name.empty() && factory && factory->doesAssetExist<KyProjectAsset>(name.c_str());
}

bool KyScreenProject::load(const std::string& name) {
    // The old screen goes first, even if the new one then fails to load.
    release();
    KyProjectManager* projects = KyProjectManager::instance();
    if (!projects || !exists(name)) return false;
    m_project = projects->load(name);
    if (!m_project) return false;
    m_name = name;
    m_project->initialize();
    if (KyUIScreenEntity* root = getRoot()) KyUITransitions::transitionIn(root);
    return true;
}

void KyScreenProject::release() {
    // Makes repeated calls harmless, which load and the destructor rely on.
    if (!m_project) return;
    m_project->release();
    // The project goes back to the manager it came from; if that is already gone, the reference is
    // dropped directly.
    if (KyProjectManager* projects = KyProjectManager::instance())
        projects->unload(m_project);
    else
        m_project->removeRef();
    m_project = nullptr;
    m_name.clear();
}

KyUIScreenEntity* KyScreenProject::getRoot() const {
    KyEntity* root = m_project ? m_project->getRootEntity() : nullptr;
    return root && root->isA<KyUIScreenEntity>() ? static_cast<KyUIScreenEntity*>(root) : nullptr;
}

void KyScreenProject::transitionOut() {
    if (KyUIScreenEntity* root = getRoot()) KyUITransitions::transitionOut(root);
}

bool KyScreenProject::tick(float dt, int32_t padMask) {
    KyUIScreenEntity* root = getRoot();
    if (!root) return true;
    root->tick(dt, padMask);
    // Tested after the tick, so a transition that ends in this frame already counts as settled.
    return !screenTreeMoving(root);
}

void KyScreenProject::draw() const {
    if (KyUIScreenEntity* root = getRoot()) root->draw();
}
