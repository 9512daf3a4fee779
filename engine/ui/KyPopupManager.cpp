/*
 * Queues pop-up requests per channel and plays them one at a time through a state machine. A
 * request looks up its type, copies what it needs into a KyPopup and joins the queue; tick drops
 * closed entries from the front, then lets the machine take the next one, fade it in, run its
 * screen, fade it out and release it. The close calls only mark a pop-up, and tick acts on the
 * mark later. The dimming level belongs to the channel, so it carries over from one pop-up to the
 * next. Requests need the database from init or a document from setData.
 */
#include "KyPopupManager.h"

#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyDBAsset.h"
#include "KyDrawManager.h"
#include "KyFontMacros.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyJsonContainer.h"
#include "KyLog.h"
#include "KyPauseRequest.h"
#include "KyProject.h"
#include "KyProjectAsset.h"
#include "KyStringDB.h"
#include "KyTickManager.h"
#include "KyUI.h"
#include "KyUIDrawParams.h"
#include "KyUIScreenEntity.h"
#include "KyUITransitions.h"
#include "KyUILayoutProbe.h"

#include <algorithm>
#include <cmath>

namespace {
struct KyPopupChannelSetup {
    const char* section;
    KyGfxSortFullScreenLayer layer;
    int32_t touchPriority;
    int32_t focusSlot;
};
// Indexed by channel number, so the rows must stay in the order of the Channel enum.
const KyPopupChannelSetup kKyPopupChannels[KyPopupManager::kChannelCount] = {
    {"Dialogs", KyGfxSortFullScreenLayer::Dialog, 0x4000, KyUI::kDialogSlot},
    {"MessageBoxes", KyGfxSortFullScreenLayer::MessageBox, 0x8000, KyUI::kMessageBoxSlot},
};
// All eight pads drive a pop-up.
constexpr int32_t kKyPopupPadMask = 255;

// Takes the colour only when all four members can be read; otherwise the caller's default stays
// whole. Values are clamped before narrowing, so 300 becomes 255 and -5 becomes 0 instead of
// wrapping round.
void popupReadColor(const KyJsonContainer& value, KyColor& color) {
    int r = 0, g = 0, b = 0, a = 0;
    if (!value["R"].getValue(r) || !value["G"].getValue(g) || !value["B"].getValue(b) || !value["A"].getValue(a))
        return;
    auto byte = [](int v) { return uint8_t(std::clamp(v, 0, 255)); };
    color = KyColor(byte(r), byte(g), byte(b), byte(a));
}
}  // namespace

// Leaving the application empties both channels through preRelease, while the handlers and the
// database stay until release.
KyPopupManager::KyPopupManager() {
    m_eventMap.registerHandler("OnExitApp", [this](const KyParams&) { preRelease(); });
}

// A KyPopup holds its project by raw pointer, and only releaseCurrent gives that up, so release
// has to run before destruction.
KyPopupManager::~KyPopupManager() {
    for (KyChannel& c : m_channels) {
        c.current.reset();
        c.queue.clear();
    }
}

// Wires one channel's state machine. The handlers capture the channel by reference, which holds
// because the channels are an array inside a manager that cannot be copied. Taking the front
// pop-up is tied to entering "FadeIn" and freeing it to leaving "FadeOut", so in between the tick
// handlers may use current without a null check.
void KyPopupManager::setUpChannel(int32_t index) {
    KyChannel& c = m_channels[index];
    const KyPopupChannelSetup& setup = kKyPopupChannels[index];
    c.fullScreenLayer = int32_t(setup.layer);
    c.touchPriority = setup.touchPriority;
    c.focusSlot = setup.focusSlot;
    c.fsm.addState("Inactive");
    KyFSM::KyState* s = c.fsm.addState("FadeIn");
    s->onEnter = [this, &c] { showFront(c); };
    s->onTick = [this, &c](float dt) { tickFadeIn(c, dt); };
    s = c.fsm.addState("Active");
    s->onTick = [this, &c](float dt) { tickActive(c, dt); };
    s = c.fsm.addState("FadeOut");
    s->onEnter = [this, &c] { enterFadeOut(c); };
    s->onTick = [this, &c](float dt) { tickFadeOut(c, dt); };
    s->onExit = [this, &c] { releaseCurrent(c); };
    c.fsm.addTransition("Inactive", "FadeIn", "PopupQueued");
    c.fsm.addTransition("FadeIn", "Active", "FadeInComplete");
    // Only a pop-up left without a screen leaves its fade-in this way.
    c.fsm.addTransition("FadeIn", "FadeOut", "PopupDestroyed");
    c.fsm.addTransition("Active", "FadeOut", "PopupDestroyed");
    c.fsm.addTransition("Active", "FadeOut", "PopupClosed");
    // A waiting pop-up sends the channel straight back to "FadeIn"; with none it rests in
    // "Inactive".
    c.fsm.addTransition("FadeOut", "FadeIn", "FadeOutComplete & PopupQueued");
    c.fsm.addTransition("FadeOut", "Inactive", "FadeOutComplete");
    c.fsm.begin();
}

bool KyPopupManager::init() {
    KyAssetFactory* factory = KyAssetFactory::instance();
    m_db = factory ? factory->createAsset<KyDBAsset>("PopupDB") : nullptr;
    if (!m_db) kyLog("pop-ups: no database \"PopupDB\": no dialogs or message boxes\n");
    for (int32_t i = 0; i < kChannelCount; ++i) setUpChannel(i);
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyPopupManager::tick, KyTickPhase::Final);
    if (KyDrawManager* draws = KyDrawManager::instance()) draws->registerHandler(this, &KyPopupManager::draw);
    m_registered = true;
    return true;
}

// The copy is built before the old document is freed, but references that getType returned into
// the old document are dead afterwards.
void KyPopupManager::setData(const KyJsonContainer& data) { m_data = std::make_unique<KyJsonContainer>(data); }

const KyJsonContainer& KyPopupManager::getType(int32_t channel, const std::string& typeName) const {
    if ((!m_db && !m_data) || channel < 0 || channel >= kChannelCount) return KyJsonContainer::null;
    // A document from setData takes precedence over the database asset, even for types that only
    // the database has.
    const KyJsonContainer& data = m_data ? *m_data : m_db->getData();
    const KyJsonContainer& section = data[kKyPopupChannels[channel].section];
    return section.getType() == KyJsonContainer::kObject ? section[typeName] : KyJsonContainer::null;
}

int32_t KyPopupManager::showDialog(const KyPopupParams& params, Callback callback) {
    return request(kDialogChannel, params, std::move(callback));
}

int32_t KyPopupManager::showMessageBox(const KyPopupParams& params, Callback callback) {
    return request(kMessageBoxChannel, params, std::move(callback));
}

int32_t KyPopupManager::request(int32_t channel, const KyPopupParams& params, Callback callback) {
    if (!m_db && !m_data) return 0;
    // The id is taken before the type is checked, so if request 1 is refused for its type, the
    // next one gets 2. Without a database or document the return above uses up no id.
    const int32_t id = m_nextId++;
    return enqueue(channel, params, std::move(callback), getType(channel, params.typeName), id);
}

int32_t KyPopupManager::enqueue(int32_t channel, const KyPopupParams& params, Callback callback,
                                const KyJsonContainer& type, int32_t id) {
    std::string project;
    type["ProjectAsset"].getValue(project);
    KyAssetFactory* factory = KyAssetFactory::instance();
    // The project is checked now so that the caller learns of a refusal from the returned 0;
    // whether it loads and has a screen shows only in showFront.
    if (project.empty() || !factory || !factory->doesAssetExist<KyProjectAsset>(project.c_str())) {
        kyLog("pop-ups: %s \"%s\" refused: no screen project \"%s\"\n", kKyPopupChannels[channel].section,
              params.typeName.c_str(), project.c_str());
        return 0;
    }
    auto popup = std::make_unique<KyPopup>();
    popup->params = params;
    popup->projectAssetName = project;
    popupReadColor(type["BackgroundColor"], popup->backgroundColor);
    float fade = kDefaultMinFadeTime;
    // A negative, infinite or NaN time is ignored and the default kept, since the fade ramps
    // divide by this value. Zero is accepted and means no ramp.
    if (type["MinFadeTime"].getValue(fade) && std::isfinite(fade) && fade >= 0.0f) popup->minFadeTime = fade;
    popup->callback = std::move(callback);
    popup->id = id;
    m_channels[channel].queue.push_back(std::move(popup));
    return id;
}

// Only marks the pop-up. A queued one is dropped by tick when it reaches the front, and a shown
// one leaves through "FadeOut", so a call from inside a callback does not disturb the queue.
void KyPopupManager::closePopup(int32_t id) {
    for (KyChannel& c : m_channels) {
        if (c.current && c.current->id == id) {
            c.current->destroy = true;
            continue;
        }
        for (auto& p : c.queue)
            if (p->id == id) {
                p->destroy = true;
                break;
            }
    }
}

void KyPopupManager::closeAllPopups() {
    for (KyChannel& c : m_channels)
        for (auto& p : c.queue) p->destroy = true;
}

// Does nothing when no dialog is current. During the fade-in the mark waits until "Active" reads
// it; during the fade-out it comes too late, as the callback has already been handled.
void KyPopupManager::closeDialog(const std::string& result) {
    if (KyPopup* p = m_channels[kDialogChannel].current.get()) {
        p->result = result;
        p->closed = true;
    }
}

void KyPopupManager::closeMessageBox(const std::string& result) {
    if (KyPopup* p = m_channels[kMessageBoxChannel].current.get()) {
        p->result = result;
        p->closed = true;
    }
}

float KyPopupManager::realStep(float dt) const {
    const KyTickManager* ticks = KyTickManager::instance();
    return ticks ? ticks->getRealStep() : dt;
}

void KyPopupManager::tick(float gameStep) {
    const float dt = realStep(gameStep);
    for (KyChannel& c : m_channels) {
        // Closed entries are removed only from the front; one further back waits until those
        // before it are gone. The condition is pulsed in every tick with a live front entry,
        // because the channel may be busy when the request arrives.
        while (!c.queue.empty()) {
            if (!c.queue.front()->destroy) {
                c.fsm.pulseCondition("PopupQueued");
                break;
            }
            c.queue.pop_front();
        }
        // Evaluated after the clean-up above, so that "PopupQueued" stands for a live entry at the
        // front, which showFront takes without checking.
        c.fsm.evaluate();
        c.fsm.tick(dt);
    }
}

// Enters "FadeIn": moves the front request into current and acquires what it needs. Each thing
// taken is recorded in the pop-up (pause, busPaused, project, focusPushed), so that releaseCurrent
// gives back just those, also when the set-up stops halfway.
void KyPopupManager::showFront(KyChannel& c) {
    c.current = std::move(c.queue.front());
    c.queue.pop_front();
    KyPopup& p = *c.current;
    // The text macros are set before the project loads and initialises. Without a string database
    // the id itself is shown.
    if (KyFontMacros* macros = KyFontMacros::instance())
        for (const auto& [name, stringID] : p.params.macros) {
            KyStringDB* strings = KyStringDB::instance();
            macros->setMacro(name.c_str(), strings ? strings->getString(stringID.c_str()).c_str() : stringID.c_str());
        }
    if (p.params.pauseGame) {
        p.pause = std::make_unique<KyPauseRequest>();
        if (KyAudio* audio = KyAudio::instance()) {
            audio->pauseBus(kGameBus);
            p.busPaused = true;
        }
    }
    KyAssetFactory* factory = KyAssetFactory::instance();
    if (KyProjectAsset* asset = factory ? factory->createAsset<KyProjectAsset>(p.projectAssetName.c_str()) : nullptr) {
        p.project = new KyProject();
        const bool loaded = p.project->load(asset);
        factory->releaseAsset(asset);
        KyEntity* root = loaded ? p.project->getRootEntity() : nullptr;
        // The type check guards the static_cast; a root of another kind leaves screen null and
        // takes the failure path below.
        if (root && root->isA<KyUIScreenEntity>()) {
            p.screen = static_cast<KyUIScreenEntity*>(root);
            p.screen->setFullScreenLayer(KyGfxSortFullScreenLayer(c.fullScreenLayer));
            p.screen->getInputUtil().setPriority(c.touchPriority);
        }
    }
    if (!p.screen) {
        // Nothing to show: the pop-up goes as if closed by id, and its fade-out
        // gives back the pause it took.
        kyLog("pop-ups: \"%s\" closed: project \"%s\" has no screen\n", p.params.typeName.c_str(),
              p.projectAssetName.c_str());
        p.destroy = true;
        return;
    }
    if (KyUI* ui = KyUI::instance()) {
        ui->pushFocusRoot(c.focusSlot, p.screen);
        p.focusPushed = true;
    }
    p.project->initialize();
    KyUITransitions::transitionIn(p.screen);
}

void KyPopupManager::tickFadeIn(KyChannel& c, float dt) {
    KyPopup& p = *c.current;
    if (!p.screen) {
        c.fsm.pulseCondition("PopupDestroyed");
        return;
    }
    const float t = c.fsm.getTimeInState();
    const float ramp = p.minFadeTime > 0.0f ? std::min(1.0f, t / p.minFadeTime) : 1.0f;
    // The level only rises here. After another pop-up it may still be 1, and the new ramp starting
    // at 0 must not make the background flicker. From 0 with a fade time of 0.3, it is about 0.5
    // after 0.15 seconds.
    c.fadeAlpha = std::max(c.fadeAlpha, ramp);
    // Both the screen's transition and the dimming must finish, so MinFadeTime is a lower bound: a
    // longer transition holds the pop-up in "FadeIn".
    if (KyUITransitions::tickTransitions(p.screen, dt) && c.fadeAlpha >= 1.0f) {
        c.fsm.pulseCondition("FadeInComplete");
        kyLog("pop-ups: %s \"%s\" is up\n", kKyPopupChannels[&c - m_channels].section, p.params.typeName.c_str());
    }
}

void KyPopupManager::tickActive(KyChannel& c, float dt) {
    KyPopup& p = *c.current;
    // The screen runs before the marks are read, so a button that closes the pop-up during this
    // call takes effect in the same tick.
    if (p.screen) p.screen->tick(dt, kKyPopupPadMask);
    if (p.destroy) c.fsm.pulseCondition("PopupDestroyed");
    if (p.closed) c.fsm.pulseCondition("PopupClosed");
}

void KyPopupManager::enterFadeOut(KyChannel& c) {
    KyPopup& p = *c.current;
    // Focus is given up before the callback runs and the screen animates out; clearing the flag
    // keeps releaseCurrent from popping the slot a second time.
    if (p.focusPushed)
        if (KyUI* ui = KyUI::instance()) ui->popFocusRoot(c.focusSlot);
    p.focusPushed = false;
    // destroy wins over closed: a pop-up marked both ways goes without calling back.
    if (!p.destroy && p.callback) {
        // The callback may ask for further pop-ups; it runs once.
        Callback callback = std::move(p.callback);
        p.callback = nullptr;
        callback(p.result);
    }
    if (p.screen) KyUITransitions::transitionOut(p.screen);
}

void KyPopupManager::tickFadeOut(KyChannel& c, float dt) {
    KyPopup& p = *c.current;
    // A pop-up without a screen has no transition to wait for and counts as settled at once.
    const bool settled = !p.screen || KyUITransitions::tickTransitions(p.screen, dt);
    if (!c.queue.empty()) {
        // The next pop-up fades in over the same dimmed background.
        if (settled) c.fsm.pulseCondition("FadeOutComplete");
        return;
    }
    const float t = c.fsm.getTimeInState();
    // Counts down from 1 to 0 over the fade time: with 0.3 seconds, about 0.67 remains after 0.1.
    // A fade time of zero gives 0 at once.
    const float ramp = p.minFadeTime > 0.0f ? std::max(0.0f, 1.0f - t / p.minFadeTime) : 0.0f;
    // A pop-up that never faded in does not light its background on the way out.
    c.fadeAlpha = std::min(c.fadeAlpha, ramp);
    if (settled && c.fadeAlpha <= 0.0f) c.fsm.pulseCondition("FadeOutComplete");
}

// Gives back what showFront took. It runs when "FadeOut" is left and again from releaseChannel, so
// it returns at once when nothing is current. The focus check matters for a pop-up torn down
// before its fade-out began.
void KyPopupManager::releaseCurrent(KyChannel& c) {
    if (!c.current) return;
    KyPopup& p = *c.current;
    if (p.focusPushed)
        if (KyUI* ui = KyUI::instance()) ui->popFocusRoot(c.focusSlot);
    p.pause.reset();
    if (p.busPaused)
        if (KyAudio* audio = KyAudio::instance()) audio->unpauseBus(kGameBus);
    if (p.project) {
        p.project->release();
        // Queued draws may still read the screen's textures.
        if (KyGfxSort* sort = KyGfxSort::instance()) sort->flush();
        p.project->removeRef();
    }
    kyLog("pop-ups: %s \"%s\" gone\n", kKyPopupChannels[&c - m_channels].section, p.params.typeName.c_str());
    // Comes last, because p refers into this object and the log line above still reads its type
    // name.
    c.current.reset();
}

void KyPopupManager::draw() {
    KyGfxUtil* util = KyGfxUtil::instance();
    for (KyChannel& c : m_channels) {
        const KyPopup* p = c.current.get();
        if (!p) continue;
        // The screen is drawn even without KyGfxUtil; only the dimmed rectangle needs it.
        if (p->screen) {
            KyUILayoutProbe::beginLayer(p->projectAssetName);
            p->screen->draw();
            KyUILayoutProbe::endLayer();
        }
        if (!util) continue;
        if (KyGfxSort* sort = KyGfxSort::instance()) {
            sort->setFullScreenLayer(KyGfxSortFullScreenLayer(c.fullScreenLayer));
            sort->setViewport(0);
            sort->setReflectionLayer(1);
            sort->setViewportLayer(KyGfxSortViewportLayer::UI);
        }
        KyColor color = p->backgroundColor;
        // Scales the type's own alpha by the channel's level: the default 90 at level 0.5 gives
        // 45.
        color.a = uint8_t(std::clamp(std::round(float(color.a) * c.fadeAlpha), 0.0f, 255.0f));
        util->pushMatrix(util->getMatrix() * getUIScreenToClip());
        util->drawFilledRectangle2d(1.0f, color, KyRect(0.0f, 0.0f, 1.0f, 1.0f));
        util->popMatrix();
    }
}

// Empties a channel at once, without fades or callbacks. The machine is stopped before current and
// the queue go, because its handlers use both, and is started again so that the channel can take
// new requests.
void KyPopupManager::releaseChannel(KyChannel& c) {
    c.fsm.end();
    releaseCurrent(c);
    c.queue.clear();
    // Reset because the level outlives its pop-up and would otherwise leave the next one starting
    // already dimmed.
    c.fadeAlpha = 0.0f;
    c.fsm.begin();
}

void KyPopupManager::preRelease() {
    for (KyChannel& c : m_channels) releaseChannel(c);
}

void KyPopupManager::release() {
    // Pop-ups go first, while the managers they give things back to may still exist. The flag and
    // the null database pointer keep a second call from unregistering or releasing twice.
    preRelease();
    if (m_registered) {
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
        if (KyDrawManager* draws = KyDrawManager::instance()) draws->unregisterHandler(this);
        m_registered = false;
    }
    if (m_db)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_db);
    m_db = nullptr;
}

// The channel index is not checked here or in getCurrentId, so it must be 0 or 1.
const char* KyPopupManager::getState(int32_t channel) const {
    const KyFSM::KyState* s = m_channels[channel].fsm.getCurrentState();
    return s ? s->name.c_str() : "";
}

// Reports the pop-up being shown, including during its fades; one that is still queued does not
// count, and 0 means none.
int32_t KyPopupManager::getCurrentId(int32_t channel) const {
    const KyPopup* p = m_channels[channel].current.get();
    return p ? p->id : 0;
}
