/*
 * Picks a tip, shows it in a message box and holds a pause until the box is answered. showTip
 * chooses with chooseTip, opens the box and records the tip as shown. The box's callback and
 * closeTip share one answer function, and whichever comes first empties it, so the pause ends and
 * the open count drops once. The hide button sets "Disabled" in the shared data, which showTip
 * checks before choosing.
 */
#include "KyTipManager.h"

#include "KyAssetFactory.h"
#include "KyCareerMessageBox.h"
#include "KyDBAsset.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyPauseRequest.h"
#include "KyPopupManager.h"
#include "KyRand.h"
#include "KyStorageManager.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {
// Gives tips() something to return by reference when there is no database.
const KyJsonContainer& noTips() {
    static const KyJsonContainer none;
    return none;
}
}  // namespace

KyTipManager::Hooks& KyTipManager::hooks() {
    static Hooks h;
    return h;
}

KyTipManager::~KyTipManager() {
    release();
    delete m_override;
}

bool KyTipManager::init() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    // An asset already held is kept, so a repeated init does not take a second one.
    if (!m_db && factory && factory->doesAssetExist<KyDBAsset>("TipDB")) m_db = factory->createAsset<KyDBAsset>("TipDB");
    if (!m_db) kyLog("KyTipManager: no \"TipDB\", tips are off\n");
    return true;
}

void KyTipManager::release() {
    if (m_db)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_db);
    // Cleared so that the destructor, which calls release again, does not give the asset back
    // twice.
    m_db = nullptr;
}

void KyTipManager::setDatabase(const KyJsonContainer& db) {
    if (!m_override) m_override = new KyJsonContainer();
    *m_override = db;
}

const KyJsonContainer& KyTipManager::tips() const {
    // A database set by setDatabase wins over the asset for the rest of the manager's life.
    if (m_override) return (*m_override)["Tips"];
    if (m_db) return static_cast<const KyDBAsset*>(m_db)->getData()["Tips"];
    return noTips();
}

bool KyTipManager::areTipsDisabled() const {
    const KyStorageManager* storage = KyStorageManager::instance();
    return storage && const_cast<KyStorageManager*>(storage)->getSharedData()["Tips"]["Disabled"].asBool();
}

std::string KyTipManager::chooseTip(const KyJsonContainer& tips, const KyJsonContainer& state, float r) {
    const KyJsonContainer& shown = state["Shown"];
    std::vector<std::string> candidates;
    // Starting at 0 means that a tip with a negative priority is never chosen.
    int32_t best = 0;
    for (int32_t i = 0; i < tips.numMembers(); ++i) {
        const std::string id = tips.getMemberKey(i);
        const int32_t priority = tips[id.c_str()]["Priority"].asInt();
        // Shown tips are skipped before they can raise the bar, so lower priorities get their turn
        // once the higher ones are used up. Unshown priorities 1, 3, 3, 2 leave the two 3s: the
        // first 3 clears the list and the 2 falls below it.
        if (priority < best || shown[id.c_str()].asBool()) continue;
        if (priority > best) {
            candidates.clear();
            best = priority;
        }
        candidates.push_back(id);
    }
    if (candidates.empty()) return std::string();
    // The upper limit is the largest float below 1, which keeps the index inside the list. With
    // three candidates, r = 0.5 gives 1.5 and picks index 1, while r = 1 is cut back and picks
    // index 2.
    const float pick = std::isfinite(r) ? std::fmin(std::fmax(r, 0.0f), 0.99999994f) : 0.0f;
    return candidates[size_t(std::trunc(pick * float(candidates.size())))];
}

void KyTipManager::markTipShown(const std::string& id) {
    if (KyStorageManager* storage = KyStorageManager::instance())
        storage->getSharedData()["Tips"]["Shown"][id].putValue(true);
}

bool KyTipManager::showTip() {
    KyStorageManager* storage = KyStorageManager::instance();
    if ((!m_db && !m_override) || !storage || areTipsDisabled()) return false;
    const KyJsonContainer& all = tips();
    if (all.numMembers() == 0) return false;
    const KyJsonContainer& state = static_cast<const KyJsonContainer&>(storage->getSharedData())["Tips"];
    // Drawn only when there is a choice to make, so that the shared
    // generator moves on once per tip shown.
    std::string id = chooseTip(all, state, 0.0f);
    if (id.empty()) return false;
    // Tips and state are unchanged since the first call, so the candidates are the same and the
    // result cannot be empty.
    id = chooseTip(all, state, KyRand::global().rand());
    const KyJsonContainer& tip = all[id.c_str()];
    const std::map<std::string, std::string> params = {{"MB_HEADING", "Tip_Heading"},
                                                        {"MB_BODY", tip["StringID"].asString()},
                                                        {"MB_BUTTON_A", "Common_OK"},
                                                        {"MB_BUTTON_B", "Tip_Hide"}};
    // The game stays paused until the box closes; the answer runs once,
    // from the box or from closeTip.
    auto pause = std::make_shared<KyPauseRequest>();
    // The answer is built before the box has an id, so it reads the id through this shared cell,
    // filled in after openBox returns.
    auto boxId = std::make_shared<int32_t>(0);
    auto answer = std::make_shared<CloseCallback>([pause, boxId](const std::string& result) {
        pause->release();
        // The box may outlive the manager at shutdown.
        if (KyTipManager* self = instance()) {
            if (self->m_open > 0) --self->m_open;
            // If another tip box has been opened since, these fields belong to that one and must
            // stay.
            if (self->m_boxId == *boxId) {
                self->m_boxId = 0;
                self->m_onClose.reset();
            }
        }
        onTipClosed(result);
    });
    // Counted before the box opens because the answer lowers the count; the failure path below
    // takes it back itself.
    ++m_open;
    const int32_t box = openBox(params, [answer](const std::string& result) {
        if (!*answer) return;
        // Moved out before it runs, so a second close arriving during the answer finds it empty
        // and does nothing.
        const CloseCallback run = std::move(*answer);
        *answer = nullptr;
        run(result);
    });
    if (box <= 0) {
        *answer = nullptr;
        pause->release();
        --m_open;
        return false;
    }
    *boxId = box;
    m_boxId = box;
    m_onClose = answer;
    // Marked only once a box exists, so a tip that could not be shown stays a candidate. A tip
    // with "CustomRepeat" is never marked here and can be chosen again.
    if (!tip["CustomRepeat"].asBool()) markTipShown(id);
    kyLog("KyTipManager: showing the tip \"%s\" in message box %d\n", id.c_str(), box);
    return true;
}

int32_t KyTipManager::openBox(const std::map<std::string, std::string>& params, CloseCallback onClose) {
    return KyCareerMessageBox::show(hooks().showMessageBox, "SimpleAB", params, std::move(onClose));
}

void KyTipManager::onTipClosed(const std::string& result) {
    kyLog("KyTipManager: the tip box closed with \"%s\"\n", result.c_str());
    if (result != "OnB") return;
    if (KyStorageManager* s = KyStorageManager::instance()) s->getSharedData()["Tips"]["Disabled"].putValue(true);
}

void KyTipManager::closeTip(const std::string& result) {
    if (m_boxId == 0 || !m_onClose) return;
    // Running the answer may reset m_onClose, so this copy keeps the function's holder alive until
    // the end.
    const std::shared_ptr<CloseCallback> answer = m_onClose;
    // A box opened through the hook is unknown to the pop-up manager, so its answer is run here
    // directly.
    KyPopupManager* popups = hooks().showMessageBox ? nullptr : KyPopupManager::instance();
    if (popups && popups->getCurrentId(KyPopupManager::kMessageBoxChannel) == m_boxId) {
        // Fades out and calls back with the result.
        popups->closeMessageBox(result);
        return;
    }
    // Still queued: the pop-up manager drops it without calling back.
    if (popups) popups->closePopup(m_boxId);
    if (!*answer) return;
    const CloseCallback run = std::move(*answer);
    *answer = nullptr;
    run(result);
}
