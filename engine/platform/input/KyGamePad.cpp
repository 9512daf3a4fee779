/*
 * Keeps the registered channel names and the single game pad instance. A channel's position in its
 * name list is its index in a controller's axes or its button bit, so names must be registered
 * before init sizes the axes.
 */
#include "KyGamePad.h"

#include "KyHash.h"

void KyGamePad::KyController::clear() {
    buttons = 0;
    for (float& a : axes) a = 0.0f;
}

KyGamePad::~KyGamePad() {
    if (s_instance == this) s_instance = nullptr;
}

bool KyGamePad::init() {
    s_instance = this;
    for (int32_t i = 0; i < kControllerCount; ++i) {
        KyController* c = getController(i);
        if (!c) continue;
        c->axes.assign(m_axisNames.size(), 0.0f);
        c->buttons = 0;
    }
    return true;
}

void KyGamePad::release() {
    // Leaves the pointer alone when another pad has since become the instance.
    if (s_instance == this) s_instance = nullptr;
}

void KyGamePad::addAxis(const char* name, float min, float max) {
    // Only the pointer is stored beside the hash, so the name's text must outlive this object.
    m_axisNames.push_back({name, hashFnv32(name), min, max});
}

void KyGamePad::addButton(const char* name) { m_buttonNames.push_back({name, hashFnv32(name)}); }

int32_t KyGamePad::findAxis(const char* name) const {
    if (!name) return -1;
    const uint32_t hash = hashFnv32(name);
    for (size_t i = 0; i < m_axisNames.size(); ++i)
        if (m_axisNames[i].nameHash == hash) return int32_t(i);
    return -1;
}

int32_t KyGamePad::findButton(const char* name) const {
    if (!name) return -1;
    const uint32_t hash = hashFnv32(name);
    for (size_t i = 0; i < m_buttonNames.size(); ++i)
        if (m_buttonNames[i].nameHash == hash) return int32_t(i);
    return -1;
}

bool KyGamePad::isAnyConnected() {
    for (int32_t i = 0; i < kControllerCount; ++i)
        if (KyController* c = getController(i); c && c->connected) return true;
    return false;
}
