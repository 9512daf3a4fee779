/*
 * Samples a boat into three byte buffers, for header, frames and events, and joins them only in
 * saveBlob(), because the frame count and event length stand before their data and are known only
 * afterwards. start() empties the buffers, resets the clock and hooks up the tick and the boat's
 * recorder link. tick() then advances the one clock that stamps both frames and events, and stop()
 * undoes the two hooks.
 */
#include "KyGhostRecorder.h"

#include "KyBoatDriver.h"
#include "KyBoatEntity.h"
#include "KyMathUtil.h"
#include "KyPlatformName.h"
#include "KyTickManager.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

// Each writer is bound to a buffer of this same object, so the buffers must stay declared before
// the writers.
KyGhostRecorder::KyGhostRecorder(KyBoatEntity* boat)
    : m_boat(boat),
      m_headerWriter(&m_headerBytes),
      m_frameWriter(&m_frameBytes),
      m_eventWriter(&m_eventBytes),
      m_maxTime(FLT_MAX) {
    m_headerBytes.reserve(8);
    m_frameBytes.reserve(8);
    m_eventBytes.reserve(8);
}

// stop() detaches the tick handler and the boat's link, which would otherwise point at a destroyed
// recorder. It dereferences the boat, so a non-null boat must outlive this object.
KyGhostRecorder::~KyGhostRecorder() { stop(); }

KyGhostHeader KyGhostRecorder::sampleHeader() const {
    KyGhostHeader h;
    if (!m_boat) return h;
    h.boat = m_boat->boatName;
    h.driver = m_boat->driverName;
    const float stats[4] = {m_boat->statSpeed, m_boat->statAccel, m_boat->statHandling, m_boat->statBoost};
    for (int i = 0; i < 4; ++i) h.statLevels[i] = KyGhostFrame::nearest(stats[i]);
    h.decal = m_boat->decalName;
    h.decalNumber = m_boat->decalNumber;
    for (int i = 0; i < 3; ++i) h.colors[i] = m_boat->paintColors[i];
    const KyMatrix& m = m_boat->getModelTransform();
    h.position = m.getTranslation();
    h.rotation = KyMathUtil::matrixToEulerAngles(m);
    return h;
}

KyGhostFrame KyGhostRecorder::sampleFrame() const {
    KyGhostFrame f;
    f.time = m_elapsed;
    if (!m_boat) return f;
    const KyMatrix& m = m_boat->getModelTransform();
    f.position = m.getTranslation();
    f.rotation = KyMathUtil::matrixToEulerAngles(m);
    f.steering = m_boat->getSteering();
    const KyBoatEngine& engine = m_boat->getEngine();
    const float start = engine.getSettings().idleRpm, end = engine.getSettings().maxRpm;
    // The division is reached only with rpm strictly between the limits, so the divisor is above
    // zero. Limits of 1000 and 6000 with rpm 3500 give 0.5.
    f.rpmRatio = engine.rpm <= start ? 0.0f : engine.rpm >= end ? 1.0f : (engine.rpm - start) / (end - start);
    f.engineLoad = engine.engineLoad;
    f.engineNozzle = engine.nozzle;
    f.submergedRatio = m_boat->getHull().submergedFraction;
    f.flags = uint8_t((m_boat->isGhosted() ? KyGhostFrame::kGhosted : 0) |
                      (m_boat->getBoostEnergy() > 0.0f && !m_boat->race.finished ? KyGhostFrame::kBoostAvailable : 0) |
                      (m_boat->isBoosting() ? KyGhostFrame::kBoosting : 0));
    KyMatrix d;
    if (const KyBoatDriver* driver = m_boat->getDriver(); driver && driver->getDetachedStuntMatrix(d)) {
        f.stuntAngles.x = std::atan2(d.m[1][2], d.m[2][2]);
        // Rounding can push the matrix element slightly past 1, where asin would return NaN; the
        // clamp prevents that.
        f.stuntAngles.y = std::asin(std::clamp(-d.m[0][2], -1.0f, 1.0f));
        f.stuntAngles.z = std::atan2(d.m[0][1], d.m[0][0]);
    }
    return f;
}

void KyGhostRecorder::start(float maxTime, float interval) {
    m_headerBytes.clear();
    m_frameBytes.clear();
    m_eventBytes.clear();
    m_headerWriter.configure(kKyPlatformName);
    m_frameWriter.configure(kKyPlatformName);
    m_eventWriter.configure(kKyPlatformName);
    sampleHeader().write(m_headerWriter);
    m_maxTime = maxTime;
    m_interval = interval;
    m_elapsed = m_sinceFrame = 0.0f;
    m_frameCount = 0;
    // Relies on the clock and count being reset above: this frame is stamped 0 and brings the
    // count to 1, so a run has a frame even if no tick follows.
    recordFrame();
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyGhostRecorder::tick, KyTickPhase::Final);
    if (m_boat) m_boat->recorder = this;
    m_recording = true;
}

void KyGhostRecorder::tick(float dt) {
    // Once the limit is reached the clock stands still, so events reported later all carry the
    // same last time. The test precedes the addition, so the clock can end up to one tick past the
    // limit.
    if (m_elapsed >= m_maxTime) return;
    m_elapsed += dt;
    m_sinceFrame += dt;
    if (m_sinceFrame < m_interval) return;
    recordFrame();
    // An interval of 0 would divide by zero below. Otherwise the remainder is kept so that frames
    // hold their average pace: 0.25 s at interval 0.1 leaves 0.05, and the two intervals passed
    // yield one frame.
    if (m_interval == 0.0f) m_sinceFrame = 0.0f;
    else m_sinceFrame -= std::floor(m_sinceFrame / m_interval) * m_interval;
}

void KyGhostRecorder::recordFrame() {
    sampleFrame().write(m_frameWriter);
    ++m_frameCount;
}

// An event head is 5 bytes, time then code, with no length. A reader derives the payload size from
// the code, so the payload must follow before another event is recorded.
void KyGhostRecorder::recordEvent(uint8_t code) {
    m_eventWriter.writeValue(m_elapsed);
    m_eventWriter.writeData(&code, 1);
}

void KyGhostRecorder::recordRagdollStart(const float linear[4], const float angular[4]) {
    recordEvent(kRagdollStart);
    for (int i = 0; i < 4; ++i) m_eventWriter.writeValue(linear[i]);
    for (int i = 0; i < 4; ++i) m_eventWriter.writeValue(angular[i]);
}

void KyGhostRecorder::recordStuntStart(uint32_t stuntHash) {
    recordEvent(kStuntStart);
    m_eventWriter.writeValue(stuntHash);
}

void KyGhostRecorder::recordStuntChain(uint32_t stuntHash) {
    recordEvent(kStuntChain);
    m_eventWriter.writeValue(stuntHash);
}

void KyGhostRecorder::stop() {
    // The link is cleared only while it is still ours, since another recorder may have taken over
    // the boat.
    if (m_boat && m_boat->recorder == this) m_boat->recorder = nullptr;
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_recording = false;
}

void KyGhostRecorder::saveBlob(KyArray<uint8_t>& out) const {
    KyBinaryDataWriter w(&out);
    // This one number labels both the header and the frames, so it must match the layouts that
    // their write() methods produce.
    const uint8_t version = 2;
    w.writeData(&version, 1);
    w.writeData(m_headerBytes.data(), m_headerBytes.size());
    w.writeData(&version, 1);
    w.writeValue(m_frameCount);
    w.writeData(m_frameBytes.data(), m_frameBytes.size());
    // This is a length in bytes, unlike the frame count, because events differ in size.
    w.writeValue(uint32_t(m_eventBytes.size()));
    w.writeData(m_eventBytes.data(), m_eventBytes.size());
}
