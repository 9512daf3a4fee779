/*
 * Turns event names into playing sounds, either held by a KyAudioEvent or fired once and let go.
 * Both routes pass through newInstance, which builds the path, finds the event in the loaded banks
 * and creates an instance, and through applySettings where volume or distances may be overridden.
 * A failed lookup yields null, and the callers then do nothing or return false. The last functions
 * draw a wire sphere whose detail grows with its size.
 */
#include "KyAudioEvent.h"

#include "KyAlAudioBank.h"
#include "KyAlEventInstance.h"
#include "KyAudio.h"
#include "KyAudioEventSettings.h"
#include "KyAudioOneShot.h"
#include "KyLayoutDraw.h"
#include "KyLog.h"

#include <cmath>
#include <string>
#include <unordered_set>

namespace {
KyAlEventInstance* newInstance(const char* name) {
    KyAudio* audio = KyAudio::instance();
    char path[KyAudio::kPathBufferSize];
    if (!audio || !name || !*name || !KyAudio::makeEventPath(name, path)) return nullptr;
    KyAlEventDescription* d = audio->getSystem()->getEvent(path);
    // An event that no loaded bank holds: once per name while banks are loaded.
    static std::unordered_set<std::string> reported;
    // The bank count is tested before the insert, so a lookup made while no bank is loaded does
    // not use up the single report for that name.
    if (!d && audio->getSystem()->getBankCount() > 0 && reported.insert(path).second)
        kyLog("audio: no sound event \"%s\" in the loaded banks\n", path);
    return d ? d->createInstance() : nullptr;
}

// A volume of 0 dB or above and a negative distance both mean "keep the event's own value". A
// volume of -20 sets a linear 0.1.
void applySettings(KyAlEventInstance& i, float volume, float minDistance, float maxDistance) {
    if (!(volume >= 0.0f)) i.setVolume(audioDecibelsToLinear(volume));
    if (minDistance >= 0.0f) i.setProperty(KyAudioEventProperty::MinimumDistance, minDistance);
    if (maxDistance >= 0.0f) i.setProperty(KyAudioEventProperty::MaximumDistance, maxDistance);
}

KyAudio3dAttributes at(const KyVector3& position, const KyVector3& velocity) {
    KyAudio3dAttributes a;
    a.position = position;
    a.velocity = velocity;
    return a;
}
}  // namespace

// The factor 0.05 is 1/20, the amplitude scale: -20 dB gives 0.1 and 0 dB gives 1.
float audioDecibelsToLinear(float decibels) { return std::pow(10.0f, decibels * 0.05f); }

bool KyAudioEvent::create(const char* name) {
    // The old instance goes first, so after a failed create the object is empty and does not keep
    // the previous sound.
    release();
    m_instance = newInstance(name);
    return m_instance != nullptr;
}

bool KyAudioEvent::createWithSettings(const KyAudioEventSettings& settings) {
    if (!create(settings.name.c_str())) return false;
    applySettings(*m_instance, settings.volume, settings.minDistance, settings.maxDistance);
    return true;
}

void KyAudioEvent::release() {
    if (!m_instance) return;
    // Without the flag the instance is released without being stopped here.
    if (m_stopOnRelease) m_instance->stop(true);
    m_instance->release();
    m_instance = nullptr;
}

void KyAudioEvent::setPosition(const KyVector3& position) { set3dAttributes(position, KyVector3(0, 0, 0)); }

void KyAudioEvent::set3dAttributes(const KyVector3& position, const KyVector3& velocity) {
    if (m_instance) m_instance->set3DAttributes(at(position, velocity));
}

void playOneShotEvent(const char* name) {
    if (KyAlEventInstance* i = newInstance(name)) {
        i->start();
        // The handle is given up right after the start, so the sound cannot be stopped or moved
        // through it later.
        i->release();
    }
}

void playOneShotEvent3d(const char* name, const KyVector3& position, float volume, float minDistance,
                        float maxDistance) {
    KyAlEventInstance* i = newInstance(name);
    if (!i) return;
    // Volume, distances and position are set before the start, so the sound does not begin with
    // the event's defaults.
    applySettings(*i, volume, minDistance, maxDistance);
    i->set3DAttributes(at(position, KyVector3(0, 0, 0)));
    i->start();
    i->release();
}

void KyAudioEventSettings::playOneShot3d(const KyVector3& position) const {
    playOneShotEvent3d(name.c_str(), position, volume, minDistance, maxDistance);
}

// Each limit is chosen on its own: settings of -1 and 50 on an event with 2 and 30 give 2 and 50.
// An unknown or 2D event fails even when both limits are set, and the outputs stay untouched.
bool KyAudioEventSettings::getDistanceRange(float& outMin, float& outMax) const {
    KyAudio* audio = KyAudio::instance();
    float eventMin = 0.0f, eventMax = 0.0f;
    if (!audio || !audio->getEventDistances(name.c_str(), eventMin, eventMax)) return false;
    outMin = minDistance >= 0.0f ? minDistance : eventMin;
    outMax = maxDistance >= 0.0f ? maxDistance : eventMax;
    return true;
}

// Grows linearly with the surface area, from 8 segments at radius 10 or less to 64 at radius 1000
// or more. Radius 500 has an area of about 3141593, so t is about 0.25 and the result 22. A radius
// that is not positive gives 0, which drawDebugSphere takes as nothing to draw.
int32_t debugSphereSegments(float radius) {
    if (!(radius > 0.0f)) return 0;
    const float area = 4.0f * 3.14159265f * radius * radius;
    float t = 0.0f;
    if (area >= 12566371.0f) t = 1.0f;
    else if (area > 1256.6371f) t = (area - 1256.6371f) * 7.9585426e-8f;
    return int32_t(std::round(t * 56.0f + 8.0f));
}

void drawDebugSphere(const KyColor& color, float radius, const KyMatrix& transform) {
    const int32_t segments = debugSphereSegments(radius);
    // The line drawing is a hook that may not be installed; then nothing is drawn.
    auto draw = KyLayoutDraw::hooks().drawSphereLines;
    if (segments == 0 || !draw) return;
    draw(color.toWord(), radius, segments, segments, transform);
}
