/*
 * Turns physics contacts into one-shot impacts and looping scrapes, along two paths that meet in
 * tick. onContact filters a contact, fixes its place and strength and queues a record, and
 * playImpacts later empties that queue. Scrapes do not come from the callback: updateScrapes polls
 * the dispatcher's manifolds and keeps m_scrapes in step with them, while onContact reads that
 * list to mute weak repeats. Both paths look names up by surface index in the tables
 * loadSurfaceNames fills, so until then contacts make no sound or effect.
 */
#include "KyCollisionManager.h"

#include "KyAlAudioSystem.h"
#include "KyAlEventInstance.h"
#include "KyAudio.h"
#include "KyBoatStubs.h"
#include "KyCollisionMesh.h"
#include "KyContactInfo.h"
#include "KyContactManager.h"
#include "KyDynamics.h"
#include "KyDynamicsWorld.h"
#include "KyMathUtil.h"
#include "KyPfxEmitFountain.h"
#include "KyPfxEmitFountainInstance.h"
#include "KyPfxManager.h"
#include "KyPfxProcess.h"
#include "KyPfxSystemInstance.h"
#include "KyRigidBody.h"
#include "KyTickManager.h"
#include "KyTransformComponent.h"

#include <algorithm>
#include <cmath>

namespace {
// The scale is -1/32.5 and the offset -2.5/32.5. The scale is negative because bodies that
// approach have a negative relative velocity along the normal: -18.75 m/s gives 0.577 - 0.077 =
// 0.5.
constexpr float kCollisionIntensityScale = -0.03076923f;
constexpr float kCollisionIntensityOffset = -0.07692308f;
// 1/35, so a scrape reaches full strength at 35 m/s.
constexpr float kCollisionScrapeScale = 0.028571429f;

KyVector3 collisionVec(const btVector3& v) { return KyVector3(v.x(), v.y(), v.z()); }
btVector3 collisionBt(const KyVector3& v) { return btVector3(v.x, v.y, v.z); }

// Linear velocity plus spin cross the arm from the centre of mass, so a turning boat's bow counts
// as moving even when its centre stands still.
KyVector3 collisionPointVelocity(const KyRigidBody& body, const KyVector3& point) {
    const btVector3 rel = collisionBt(point) - body.getCenterOfMassPosition();
    return collisionVec(body.getLinearVelocity() + body.getAngularVelocity().cross(rel));
}

// The boat a body belongs to when a local human drives it; null otherwise.
const KyBoatEntity* collisionSoundingBoat(const KyRigidBody* body) {
    // The type record must be checked before the static_cast, since other entities can own a body
    // too.
    if (!body || !(body->getCollisionGroup() & kKyCollisionBoat) || !body->owner) return nullptr;
    if (!body->owner->getTypeRecord()->isA(&KyBoatEntity::kTypeRecord)) return nullptr;
    const auto* boat = static_cast<const KyBoatEntity*>(body->owner);
    return boat->isLocalHuman() ? boat : nullptr;
}

// A body's surface at a contact: the touched triangle's for a mesh body.
int collisionSurfaceAt(const KyRigidBody* body, int triangleIndex) {
    // Falls back to the body's own surface when the shape has no collision mesh or the triangle
    // has no material.
    if (const KyCollisionMesh* mesh = KyContactManager::getCollisionMesh(body->getCollisionShape()))
        if (const KyCollisionMesh::KyMaterial* material = mesh->getTriangleMaterial(triangleIndex))
            return material->surfaceType;
    return body->surfaceType;
}

// An empty cell must stay empty rather than become a bare prefix, because createSound and
// createEffect take an empty path as "none". The cut counts the prefix: "event:/Collision/Impact/"
// uses 24 of the 63 characters and leaves 39 for the cell.
std::string collisionName(const char* prefix, const std::string& cell) {
    if (cell.empty()) return std::string();
    std::string name = std::string(prefix) + cell;
    if (name.size() > size_t(KyCollisionManager::kMaxNameLength)) name.resize(KyCollisionManager::kMaxNameLength);
    return name;
}

// An index outside the table reads as an empty name, hence no sound or effect. The result refers
// into the table, so it must not be kept across loadSurfaceNames.
const std::string& collisionEntry(const std::vector<std::string>& table, int index) {
    static const std::string empty;
    return index >= 0 && index < int(table.size()) ? table[size_t(index)] : empty;
}

// The source is given as standing still, with fixed perpendicular unit axes; only the position
// varies between collisions.
KyAudio3dAttributes collisionSoundAt(const KyVector3& position) {
    KyAudio3dAttributes a;
    a.position = position;
    a.velocity = KyVector3(0, 0, 0);
    a.forward = KyVector3(0, 1, 0);
    a.up = KyVector3(0, 0, 1);
    return a;
}
}  // namespace

// Does nothing more when release has already run, as m_initialised is then false.
KyCollisionManager::~KyCollisionManager() { release(); }

bool KyCollisionManager::init() {
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->addGlobalContactCallback(this);
    if (KyTickManager* ticks = KyTickManager::instance())
        ticks->registerHandler(this, &KyCollisionManager::tick, KyTickPhase::Decision);
    // Set even when the dynamics or the tick manager is absent; release looks both up again and
    // skips what is not there.
    m_initialised = true;
    return true;
}

void KyCollisionManager::postInit() {
    const KyDynamics* dynamics = KyDynamics::instance();
    if (dynamics && dynamics->getContactManager()) loadSurfaceNames(*dynamics->getContactManager());
}

void KyCollisionManager::release() {
    if (!m_initialised) return;
    // Ends the running scrapes while their sounds and effects can still be reached through the
    // records.
    clear();
    if (KyDynamics* dynamics = KyDynamics::instance()) dynamics->removeGlobalContactCallback(this);
    if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandlers(this);
    m_initialised = false;
}

void KyCollisionManager::loadSurfaceNames(const KyContactManager& surfaces) {
    const int count = surfaces.getSurfaceCount();
    for (auto* table : {&m_impactSounds, &m_scrapeSounds, &m_impactEffects, &m_scrapeEffects}) {
        // Clearing before the resize drops names of an earlier load, so each entry starts out
        // empty.
        table->clear();
        table->resize(size_t(count));
    }
    for (int i = 0; i < count; ++i) {
        const KyContactManager::KySurface& s = surfaces.getSurface(uint8_t(i));
        m_impactSounds[size_t(i)] = collisionName("event:/Collision/Impact/", s.impactSfx);
        m_scrapeSounds[size_t(i)] = collisionName("event:/Collision/Scrape/", s.scrapeSfx);
        m_impactEffects[size_t(i)] = collisionName("Impact/", s.impactPfx);
        m_scrapeEffects[size_t(i)] = collisionName("Scrape/", s.scrapePfx);
    }
}

float KyCollisionManager::impactIntensity(const KyRigidBody& a, const KyRigidBody& b, const KyVector3& point,
                                          const KyVector3& normal) {
    // A body without contact response is passed through, not hit, so it must not sound.
    if ((a.getCollisionFlags() | b.getCollisionFlags()) & btCollisionObject::CF_NO_CONTACT_RESPONSE) return 0.0f;
    // Negative while the bodies close in, positive while they part; the clamp turns parting and
    // anything slower than 2.5 m/s into 0.
    const float closing = dot(collisionPointVelocity(a, point) - collisionPointVelocity(b, point), normal);
    return std::clamp(closing * kCollisionIntensityScale + kCollisionIntensityOffset, 0.0f, 1.0f);
}

KyMatrix KyCollisionManager::effectMatrix(const KyBoatEntity& boat, const KyVector3& point, const KyVector3& normal) {
    // The normal turned a quarter about the vertical: a horizontal tangent, always perpendicular
    // to the normal. Normal (1, 0, 0) gives x (0, 1, 0) and y (0, 0, 1).
    KyVector3 x(-normal.y, normal.x, 0.0f);
    KyVector3 z = normal;
    // A vertical normal leaves no horizontal tangent to normalise, so the effect takes the world
    // axes, with z up even when the normal points down.
    if (x.lengthSquared() < 1.1754944e-38f) {
        x = KyVector3(1, 0, 0);
        z = KyVector3(0, 0, 1);
    } else {
        x = x * (1.0f / x.length());
    }
    const KyVector3 y = cross(z, x);
    KyMatrix m;
    m.setRow(0, x, 0.0f);
    m.setRow(1, y, 0.0f);
    m.setRow(2, z, 0.0f);

    const KyTransformComponent* t = boat.getTransform();
    const KyMatrix world = t ? t->getWorldTransform() : KyMatrix();
    const KyVector3 centre = world.transformPoint(boat.getCollisionBox().getCenter());
    // The boat's axes in the world. They are normalised because the dot products below need unit
    // length; a zero axis is left alone to avoid a division by zero.
    KyVector3 up = world.getRow(2), side = world.getRow(0);
    if (up.lengthSquared() > 0.0f) up = up * (1.0f / up.length());
    if (side.lengthSquared() > 0.0f) side = side * (1.0f / side.length());
    // A hit from above or below moves onto the centre line; one from the
    // side to the height of the box centre.
    const KyVector3 axis = std::fabs(dot(normal, up)) > 0.70710677f ? side : up;
    // Removes the point's offset from the box centre along the chosen axis. With up as the axis, a
    // point at height 3 and a centre at height 1 ends at height 1. The choice flips where the
    // normal is 45 degrees from up.
    m.setTranslation(point - axis * dot(point - centre, axis));
    return m;
}

void KyCollisionManager::onContact(KyContactInfo& info) {
    KyRigidBody* a = info.body0;
    KyRigidBody* b = info.body1;
    if (!a || !b) return;
    // Body 1 is asked first, so when two local boats collide the sound follows body 1's boat and
    // body 0's surface. `other` is the surface of the body that is not the chosen boat.
    const KyBoatEntity* boat = collisionSoundingBoat(b);
    int other = info.surface0;
    if (!boat) {
        boat = collisionSoundingBoat(a);
        other = info.surface1;
    }
    if (!boat) return;
    const float intensity = impactIntensity(*a, *b, info.position, info.normal);
    if (intensity <= 0.0f) return;
    // While the same bodies and surfaces already scrape, weaker hits are left to the loop; a hit
    // at full intensity still plays.
    if (intensity < 1.0f)
        for (const KyScrapeRecord& s : m_scrapes)
            if (s.body0 == a && s.body1 == b && s.surface0 == info.surface0 && s.surface1 == info.surface1) return;
    // The matrix is worked out now, from the boat's pose at the contact. The record holds no body
    // pointer, so the bodies need not outlive the queue.
    m_impacts.push_back({other, effectMatrix(*boat, info.position, info.normal), intensity});
}

// The caller owns the instance and must release it. Null stands for an empty path, no audio or an
// event that is not found.
KyAlEventInstance* KyCollisionManager::createSound(const std::string& path) {
    KyAudio* audio = KyAudio::instance();
    if (path.empty() || !audio) return nullptr;
    KyAlEventDescription* description = audio->getSystem()->getEvent(path.c_str());
    return description ? audio->getSystem()->createInstance(description) : nullptr;
}

void KyCollisionManager::tick(float) {
    playImpacts();
    updateScrapes();
}

void KyCollisionManager::playImpacts() {
    for (const KyImpactRecord& impact : m_impacts) {
        if (KyAlEventInstance* sound = createSound(collisionEntry(m_impactSounds, impact.surface))) {
            // Place and intensity are set before the start so that the sound does not begin with
            // stale values. The instance is released at once because nothing here touches it
            // again.
            sound->set3DAttributes(collisionSoundAt(impact.effectMatrix.getTranslation()));
            sound->setParameterValue("intensity", impact.intensity);
            sound->start();
            sound->release();
        }
        const uint32_t handle = createEffect(collisionEntry(m_impactEffects, impact.surface));
        if (KyPfxSystemInstance* effect = findEffect(handle)) {
            // Scales the burst of each fountain emitter: a hit of intensity 0.25 lays a quarter of
            // the count.
            forEachFountain(*effect, [&](KyPfxEmitFountainInstance& f) { f.spawnCountFactor = impact.intensity; });
            placeEffect(*effect, impact.effectMatrix);
            effect->start();
        }
    }
    m_impacts.clear();
}

// Mark and sweep: all records are unmarked, contacts found in the manifolds mark or create theirs,
// and those left unmarked are ended. Without a dynamics world there are no manifolds, so every
// scrape ends.
void KyCollisionManager::updateScrapes() {
    for (KyScrapeRecord& s : m_scrapes) s.touched = false;
    KyDynamics* dynamics = KyDynamics::instance();
    KyDynamicsWorld* world = dynamics ? dynamics->getDynamicsWorld() : nullptr;
    btDispatcher* dispatcher = world ? world->getDispatcher() : nullptr;
    const int manifolds = dispatcher ? dispatcher->getNumManifolds() : 0;
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold* manifold = dispatcher->getManifoldByIndexInternal(m);
        // Bullet can keep a manifold for a pair that is near but has no contact point.
        if (manifold->getNumContacts() < 1) continue;
        KyRigidBody* a = KyRigidBody::upcast(const_cast<btCollisionObject*>(manifold->getBody0()));
        KyRigidBody* b = KyRigidBody::upcast(const_cast<btCollisionObject*>(manifold->getBody1()));
        if (!a || !b) continue;
        const KyBoatEntity* boat = collisionSoundingBoat(b);
        // Remembers the boat's side, because the scrape's name comes from the surface of the
        // opposite body.
        const bool boatIsB = boat != nullptr;
        if (!boat) boat = collisionSoundingBoat(a);
        if (!boat) continue;
        for (int p = 0; p < manifold->getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold->getContactPoint(p);
            const int sa = collisionSurfaceAt(a, point.m_index0);
            const int sb = collisionSurfaceAt(b, point.m_index1);
            // Several points with the same key share one record, and the last one sets its place
            // and speed. The stored body pointers are only compared, never followed. The order
            // counts: swapped bodies would be another scrape.
            auto it = std::find_if(m_scrapes.begin(), m_scrapes.end(), [&](const KyScrapeRecord& s) {
                return s.body0 == a && s.body1 == b && s.surface0 == sa && s.surface1 == sb;
            });
            const bool fresh = it == m_scrapes.end();
            if (fresh) {
                KyScrapeRecord record;
                record.body0 = a;
                record.body1 = b;
                record.surface0 = sa;
                record.surface1 = sb;
                // Either may come back as none; the record is still kept, so creation is not tried
                // again while the contact lasts and onContact can still find it.
                record.sound = createSound(collisionEntry(m_scrapeSounds, boatIsB ? sa : sb));
                record.effect = createEffect(collisionEntry(m_scrapeEffects, boatIsB ? sa : sb));
                m_scrapes.push_back(record);
                // push_back may move the storage, so the iterator is taken afresh.
                it = m_scrapes.end() - 1;
            }
            const KyVector3 pa = collisionVec(point.getPositionWorldOnA());
            const KyVector3 pb = collisionVec(point.getPositionWorldOnB());
            // Uses the whole relative velocity, not just its part along the surface: 17.5 m/s
            // gives 0.5.
            const float speed =
                std::min((collisionPointVelocity(*a, pa) - collisionPointVelocity(*b, pb)).length() *
                             kCollisionScrapeScale,
                         1.0f);
            if (it->sound) {
                it->sound->set3DAttributes(collisionSoundAt((pa + pb) * 0.5f));
                it->sound->setParameterValue("speed", speed);
                // Started only after the first place and speed are set; later points and ticks
                // just update it.
                if (fresh) it->sound->start();
            }
            // Resolved anew for each point, since the handle may no longer lead to an instance.
            if (KyPfxSystemInstance* effect = findEffect(it->effect)) {
                forEachFountain(*effect, [&](KyPfxEmitFountainInstance& f) { f.spawnRateFactor = speed; });
                placeEffect(*effect, effectMatrix(*boat, (pa + pb) * 0.5f, collisionVec(point.m_normalWorldOnB)));
                if (fresh) effect->start();
            }
            it->touched = true;
        }
    }
    // The last record fills the gap, so i stays put to test the one moved in. endScrape must run
    // before the overwrite, or the sound would be lost unreleased.
    for (size_t i = 0; i < m_scrapes.size();) {
        if (m_scrapes[i].touched) {
            ++i;
            continue;
        }
        endScrape(m_scrapes[i]);
        m_scrapes[i] = m_scrapes.back();
        m_scrapes.pop_back();
    }
}

// Clears both the handle and the pointer, so ending a record twice has no further effect.
void KyCollisionManager::endScrape(KyScrapeRecord& scrape) {
    if (KyPfxSystemInstance* effect = findEffect(scrape.effect)) effect->stop(false);
    scrape.effect = 0;
    if (!scrape.sound) return;
    scrape.sound->stop(false);
    scrape.sound->release();
    scrape.sound = nullptr;
}

uint32_t KyCollisionManager::createEffect(const std::string& path) {
    KyPfxManager* manager = KyPfxManager::instance();
    return manager && !path.empty() ? manager->createEntity(path.c_str()) : 0;
}

KyPfxSystemInstance* KyCollisionManager::findEffect(uint32_t handle) {
    const KyPfxManager* manager = KyPfxManager::instance();
    const KyPfxEntity* entity = manager ? manager->getEntity(handle) : nullptr;
    return entity ? entity->getSystemInstance() : nullptr;
}

void KyCollisionManager::placeEffect(KyPfxSystemInstance& effect, const KyMatrix& transform) {
    effect.setTransform(transform, KyMathUtil::matrixToEulerAngles(transform));
}

void KyCollisionManager::forEachFountain(KyPfxSystemInstance& effect,
                                         const std::function<void(KyPfxEmitFountainInstance&)>& f) {
    // The type test guards the cast. The next link is read after f returns, so f must not remove
    // the process instance it is given.
    for (KyPfxPatternInstance* p = effect.getPatternInstances().getHead(); p; p = p->getNext())
        for (KyPfxProcessInstance* q = p->getProcessInstances().getHead(); q; q = q->getNext())
            if (q->getProcess()->isA<KyPfxEmitFountain>()) f(*static_cast<KyPfxEmitFountainInstance*>(q));
}

void KyCollisionManager::clear() {
    m_impacts.clear();
    // Records do not release their sounds when destroyed, so each scrape is ended before the list
    // is emptied.
    for (KyScrapeRecord& s : m_scrapes) endScrape(s);
    m_scrapes.clear();
}
