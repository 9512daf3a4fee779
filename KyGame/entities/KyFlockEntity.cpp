/*
 * Simulates a flock of birds with steering forces and draws them as quads facing the camera. start
 * hooks up the "Decision" tick, fetches the texture and builds the birds; stop undoes the first
 * two. The tick steers and moves the birds and rebuilds m_bounds, the box that decides whether the
 * next tick runs at all and how deep the flock sorts. draw packs the visible birds into one
 * command block, which flockDrawSprites later expands into triangles without touching the entity.
 */
#include "KyFlockEntity.h"

#include "Ky3dDrawComponent.h"
#include "Ky3dLayoutComponent.h"
#include "Ky3dLayoutDrawParams.h"
#include "KyAssetFactory.h"
#include "KyAssetNameProperty.h"
#include "KyBasicProperty.h"
#include "KyBasicShaders.h"
#include "KyCamera.h"
#include "KyDynamicsRayTest.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxSort.h"
#include "KyGfxUtil.h"
#include "KyMathUtil.h"
#include "KyRand.h"
#include "KyScriptComponent.h"
#include "KyStaticIntEnumProperty.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"
#include "KyTickManager.h"
#include "KyViewportManager.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const KyTypeRecord KyFlockEntity::kTypeRecord{"KyFlockEntity", &KyEntity::kTypeRecord};

namespace {

// Smallest usable time step, and the limit below which a fright end time counts as not set.
constexpr float kFlockEpsilon = 1.1920929e-7f;
// Bird velocities are in metres per 1/60 second, while Flocker speed is in metres per second. This
// factor converts between them.
constexpr float kStepsPerSecond = 60.0f;
// Half the edge of a bird quad at scale 1, metres.
constexpr float kBirdHalfSize = 0.5f;

const KyStaticIntEnumProperty::Entry kFlockStates[] = {
    {"PERCHED", KyFlockEntity::kPerched},       {"SWARMING", KyFlockEntity::kSwarming},
    {"SWIMMING", KyFlockEntity::kSwimming},     {"MIGRATING", KyFlockEntity::kMigrating},
    {"FRIGHTENED", KyFlockEntity::kFrightened}, {nullptr, 0}};

// Command data of one view's birds; the sprites follow the header.
struct KyFlockDrawHeader {
    KyMatrix viewProjection;
    // Camera axes in world space, shared by the whole flock so that its quads face the viewer.
    KyVector3 right;
    KyVector3 up;
    // Null when the flock has no texture; the quads are then drawn with the plain white one.
    KyTexture* texture;
    int32_t count;
    int32_t frameCount;
};

// One vertex of the position, texture and colour format.
struct KyFlockVertex {
    float x, y, z, u, v;
    KyColor color;
};
// Five floats take 20 bytes and the colour 4; padding would break the layout the shader's vertex
// format reads.
static_assert(sizeof(KyFlockVertex) == 24);

// A bird takes two triangles without an index buffer: 6 vertices of 24 bytes, 144 bytes in all.
constexpr int32_t kFlockMaxQuads =
    int32_t(KyGfxUtil::kScratchPadBytes / (6 * sizeof(KyFlockVertex)));
static_assert(kFlockMaxQuads >= KyFlockEntity::kMaxFlockers, "a whole flock fits the scratch pad");

// Draw callback for the block written by draw: a header, then h.count sprites. Both are copied out
// with memcpy, so the block's alignment does not matter for reading them.
void flockDrawSprites(void* data) {
    KyFlockDrawHeader h;
    std::memcpy(static_cast<void*>(&h), data, sizeof(h));
    KyGfx* gfx = KyGfx::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!gfx || !util || h.count <= 0) return;
    const auto* sprites = reinterpret_cast<const KyFlockEntity::Sprite*>(static_cast<uint8_t*>(data) + sizeof(h));
    KyBasicShaders& shaders = util->getBasicShaders();
    shaders.set3dXyzUvColConstants(h.viewProjection);
    shaders.set3dXyzUvColTexture(h.texture ? h.texture : util->getWhiteTexture());
    auto* out = reinterpret_cast<KyFlockVertex*>(KyGfxUtil::getScratchPad(1));
    const int32_t count = std::min(h.count, kFlockMaxQuads);
    // Birds beyond the pad's room are left out and the drop is counted, instead of writing past
    // its end.
    if (count < h.count) KyGfxUtil::countScratchPadDrop();
    for (int32_t i = 0; i < count; ++i) {
        KyFlockEntity::Sprite s;
        std::memcpy(static_cast<void*>(&s), &sprites[i], sizeof(s));
        float v0, v1;
        KyFlockEntity::frameRows(s.frame, h.frameCount, v0, v1);
        const KyVector3 c(s.x, s.y, s.z);
        // Half edges: a scale of 2 gives 0.5 * 2 = 1 m to each side of the centre, so a quad 2 m
        // wide.
        const KyVector3 r = h.right * (kBirdHalfSize * s.scale), u = h.up * (kBirdHalfSize * s.scale);
        const KyVector3 corners[4] = {c - r - u, c + r - u, c + r + u, c - r + u};
        const float us[4] = {0.0f, 1.0f, 1.0f, 0.0f};
        // v runs from the picture's top row down: the quad's foot takes v1.
        const float vs[4] = {v1, v1, v0, v0};
        // Two triangles that share the diagonal from corner 0 to corner 2.
        static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
        for (int k = 0; k < 6; ++k) {
            const int q = kOrder[k];
            out[6 * i + k] = KyFlockVertex{corners[q].x, corners[q].y, corners[q].z, us[q], vs[q], s.color};
        }
    }
    // The call takes the number of triangles, not vertices: 10 birds are 20 triangles from 60
    // vertices.
    gfx->drawPrimitiveUP(KyGfxPrimitiveType::TriangleList, uint32_t(2 * count), out);
}

}  // namespace

KyFlockEntity::KyFlockEntity() : KyEntity(0) {
    KyProperties& p = getProperties();
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Min Speed", minSpeed));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Max Speed", maxSpeed));
    auto* count = p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Flocker Count", flockerCount));
    count->notify = true;
    // Changing the count rebuilds the flock at once. Values such as separation, steering force and
    // scale are copied into the birds by buildFlock, so a change to them waits for the next build;
    // bounds, horizontal share and boundary values are read live by the tick.
    count->setWatcher(this, &KyFlockEntity::buildFlock);
    p.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("FlockBounds", flockBounds));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Min Separation", minSeparation));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Neighborhood Radius", neighborhoodRadius));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Horizontal-ness (0-1)", horizontalness));
    p.add(new KyStaticIntEnumProperty("Initial State", initialState, kFlockStates));
    p.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("Placement Pos", placementPos));
    p.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("Placement Bounds", placementBounds));
    p.add(new KyBasicProperty<bool, KyProperty::kBool>("Placement Collision Test", placementCollisionTest));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Frightened Time", frightenedTime));
    p.add(new KyAssetNameProperty("KyTextureAsset", "Bird Texture", birdTexture));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Bird Color 1", birdColor1));
    p.add(new KyBasicProperty<KyColor, KyProperty::kColor>("Bird Color 2", birdColor2));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Bird Scale Min", birdScaleMin));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Bird Scale Max", birdScaleMax));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Anim Frame Time", animFrameTime));
    p.add(new KyBasicProperty<int32_t, KyProperty::kInt>("Num Anim Frames", numAnimFrames));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Max Steering Force", maxSteeringForce));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Boundary Weight", boundaryWeight));
    p.add(new KyBasicProperty<float, KyProperty::kFloat>("Boundary Lookahead Time", boundaryLookaheadTime));

    m_draw = addComponent(new Ky3dDrawComponent(this, false, true));
    m_draw->drawFunction = [this](const KyGfxDrawParams& params) { draw(params); };
    m_layout = addComponent(new Ky3dLayoutComponent(this));
    m_layout->drawFunction = [this](const Ky3dLayoutDrawParams& params) { drawLayout(params); };
    m_script = addComponent(new KyScriptComponent(this, 150, true));
    m_script->addInputPlug("ScareBirds", KyParamDecl(), [this](const KyParams&) {
        scareBirds();
        return KyRetVal();
    });
}

KyFlockEntity::~KyFlockEntity() { stop(); }

// Game time in seconds for the fright timers, 0 without a tick manager.
float KyFlockEntity::gameTime() {
    const KyTickManager* ticks = KyTickManager::instance();
    return ticks ? float(ticks->getGameTime()) : 0.0f;
}

void KyFlockEntity::start() {
    if (KyTickManager* ticks = KyTickManager::instance()) {
        ticks->registerHandler(this, &KyFlockEntity::tickDecision, "Decision");
        m_ticking = true;
    }
    KyAssetFactory* factory = KyAssetFactory::instance();
    // A texture already held is kept, so a repeated start does not take a second reference that
    // stop would not release.
    if (!m_texture && factory && !birdTexture.empty())
        m_texture = factory->createAsset<KyTextureAsset>(birdTexture.c_str());
    buildFlock();
}

// Can be called repeatedly: the flag and the null texture make a second call do nothing, which the
// destructor relies on after a normal release.
void KyFlockEntity::stop() {
    if (m_ticking)
        if (KyTickManager* ticks = KyTickManager::instance()) ticks->unregisterHandler(this, "Decision");
    m_ticking = false;
    if (m_texture)
        if (KyAssetFactory* factory = KyAssetFactory::instance()) factory->releaseAsset(m_texture);
    m_texture = nullptr;
}

void KyFlockEntity::onGameInitialize() { start(); }
void KyFlockEntity::onGameRelease() { stop(); }

void KyFlockEntity::onPostLoad() {
    start();
    m_draw->show();
}

void KyFlockEntity::onPreRelease() {
    stop();
    m_draw->hide();
}

// Throws the old birds away and makes new ones, so states, fright timers and positions start
// afresh. A negative count gives an empty flock and a large one is cut to kMaxFlockers.
void KyFlockEntity::buildFlock() {
    m_flockers.clear();
    const int32_t count = std::clamp(flockerCount, 0, kMaxFlockers);
    m_flockers.reserve(size_t(count));
    m_bounds = KyAabb();
    KyRand& rand = KyRand::global();
    const KyVector3 centre = getTransform()->getWorldPosition();
    for (int32_t i = 0; i < count; ++i) {
        KyVector3 p;
        if (initialState != kPerched) {
            // Scatters about the entity's position: with bounds of 10 around 100, a draw of 0
            // gives 95 and a draw of 1 gives 105.
            p.z = rand.rand() * flockBounds.z - flockBounds.z * 0.5f + centre.z;
            p.y = rand.rand() * flockBounds.y - flockBounds.y * 0.5f + centre.y;
            p.x = rand.rand() * flockBounds.x - flockBounds.x * 0.5f + centre.x;
        } else {
            // Perched birds use the placement position as it stands, without adding the entity's
            // own, and share one height until placeOnGround lowers them.
            p.y = rand.rand() * placementBounds.y - placementBounds.y * 0.5f + placementPos.y;
            p.x = rand.rand() * placementBounds.x - placementBounds.x * 0.5f + placementPos.x;
            p.z = placementPos.z;
        }
        Flocker f;
        f.velocity = rand.randomUnitVector() * 0.1f;
        // A random first frame keeps the birds from flapping in step.
        f.frame = rand.range(0, numAnimFrames);
        f.frameTime = animFrameTime;
        f.frameCount = numAnimFrames;
        f.maxSteeringForce = maxSteeringForce;
        f.minSeparation = minSeparation;
        f.neighborhoodRadius = neighborhoodRadius;
        f.state = initialState;
        f.frightenedTime = frightenedTime;
        f.scale = rand.range(birdScaleMin, birdScaleMax);
        // One draw serves the three channels, so the colour lies on the line between the two set
        // colours. With r at 0.25, channels of 100 and 200 mix to 125.
        const float r = rand.rand();
        auto mix = [r](uint8_t a, uint8_t b) {
            return uint8_t(std::clamp(std::lround(float(a) + (float(b) - float(a)) * r), 0L, 255L));
        };
        f.color = KyColor(mix(birdColor1.r, birdColor2.r), mix(birdColor1.g, birdColor2.g),
                          mix(birdColor1.b, birdColor2.b), 255);
        // The speed properties are in miles per hour; from here on the bird's speed is in metres
        // per second.
        f.speed = rand.range(minSpeed, maxSpeed) * kMphToMetresPerSecond;
        f.orientation.setTranslation(p);
        // A perched bird points straight up, so it starts out upwards when it is frightened into
        // flight.
        if (initialState == kPerched) f.velocity = KyVector3(0.0f, 0.0f, 1.0f);
        m_flockers.push_back(f);
        // Adds bare positions without the birds' radius; this box serves until the first full tick
        // replaces it.
        m_bounds.add(p);
    }
}

// Frightens one random bird. Perched neighbours follow through the tick, where this bird now
// counts as flying. Picking a bird that is already frightened restarts its time.
void KyFlockEntity::scareBirds() {
    if (m_flockers.empty()) return;
    Flocker& f = m_flockers[size_t(KyRand::global().range(0, int(m_flockers.size())))];
    f.state = kFrightened;
    f.frightenedUntil = gameTime() + f.frightenedTime;
}

// Lowers perched birds onto whatever lies below them. The tick runs it once, and m_placed is set
// even for a flock that starts in the air, so the question is not asked again.
void KyFlockEntity::placeOnGround() {
    if (initialState == kPerched) {
        for (Flocker& f : m_flockers) {
            const KyVector3 from = f.getPosition();
            const KyVector3 to = from - KyVector3(0.0f, 0.0f, kPlacementDrop);
            KyDynamicsRayTest::KyClosestResult hit;
            KyDynamicsRayTest::test(from, to, hit, 0);
            // The fraction is the share of the ray travelled: 0.25 lowers the bird by a quarter of
            // kPlacementDrop. A bird whose ray hits nothing stays where it is.
            if (hit.hit) f.orientation.setTranslation(from + (to - from) * hit.fraction);
        }
    }
    m_placed = true;
}

// True when at least one viewport's camera can see m_bounds, the box left by the last build or
// full tick.
bool KyFlockEntity::isSeen() const {
    // Without a viewport service (tools, headless checks) nothing culls the flock.
    const KyViewportManager* viewports = KyViewportManager::instance();
    if (!viewports) return true;
    for (int i = 0; i < viewports->getViewportCount(); ++i)
        if (viewports->getViewport(i).camera.isAabbVisible(m_bounds)) return true;
    return false;
}

// Adds separation, alignment and cohesion to the bird's steering. It looks at no more than
// kMaxSamples birds, starting at a random index and wrapping round, so the cost per bird stays
// bounded in a large flock and the sample changes from tick to tick.
void KyFlockEntity::flockingSteering(Flocker& f, float desiredSpeed) {
    const int32_t n = int32_t(m_flockers.size());
    const int32_t k = std::min(flockerCount, kMaxSamples);
    if (n == 0 || k <= 0) return;
    const KyVector3 p = f.getPosition();
    int32_t s = KyRand::global().range(0, n);
    KyVector3 separation, alignCohesion;
    int32_t separated = 0, aligned = 0;
    const bool frightened = f.state == kFrightened;
    for (int32_t i = 0; i < k; ++i, s = (s + 1) % n) {
        const Flocker& q = m_flockers[size_t(s)];
        const KyVector3 toQ = q.getPosition() - p;
        const float d2 = toQ.lengthSquared();
        if (d2 <= f.minSeparation * f.minSeparation) {
            // The bird itself, or one at exactly the same spot, gives no direction to normalise.
            if (d2 <= 0.0f) continue;
            separation += -toQ.normalized();
            ++separated;
        } else {
            const KyVector3 cohesion = toQ.normalized() * 0.5f;
            // Heading counts at full weight and the pull towards the neighbour at half. A
            // frightened bird turns that pull round and scatters, but still takes on its
            // neighbours' heading.
            alignCohesion += q.velocity.normalized() + (frightened ? -cohesion : cohesion);
            aligned += 2;
        }
    }
    // Steers towards the summed direction at the wanted speed by adding the difference from the
    // current velocity. Because the sum is normalised, only its direction matters; opposing
    // neighbours that cancel out add nothing.
    auto steer = [&](KyVector3 sum, int32_t count) {
        if (count <= 0) return;
        sum /= float(count);
        if (sum.length() <= 0.0f) return;
        f.steering += (sum.normalized() * desiredSpeed - f.velocity) * f.maxSteeringForce;
    };
    steer(alignCohesion, aligned);
    steer(separation, separated);
}

// Applies the flock box, centred on the entity. A bird outside on any axis is pulled straight to
// the centre and the face tests are skipped.
void KyFlockEntity::boundarySteering(Flocker& f) const {
    const KyVector3 centre = getTransform()->getWorldPosition();
    const KyVector3 half = flockBounds * 0.5f;
    const KyVector3 mn = centre - half, mx = centre + half;
    const KyVector3 p = f.getPosition();
    for (int a = 0; a < 3; ++a) {
        if (p[a] < mn[a] || p[a] > mx[a]) {
            f.steering += (centre - p).normalized() * boundaryWeight;
            return;
        }
    }
    struct Face {
        KyVector3 point, normal;
    };
    // Face centres, with normals that point into the box.
    const Face faces[6] = {
        {KyVector3(mn.x, centre.y, centre.z), KyVector3(1, 0, 0)},
        {KyVector3(mx.x, centre.y, centre.z), KyVector3(-1, 0, 0)},
        {KyVector3(centre.x, mx.y, centre.z), KyVector3(0, -1, 0)},
        {KyVector3(centre.x, mn.y, centre.z), KyVector3(0, 1, 0)},
        {KyVector3(centre.x, centre.y, mx.z), KyVector3(0, 0, -1)},
        {KyVector3(centre.x, centre.y, mn.z), KyVector3(0, 0, 1)},
    };
    // Looks as far ahead as the bird flies in the lookahead time: 10 m/s and 2 s give a point 20 m
    // on.
    const KyVector3 ahead = p + f.velocity.normalized() * (f.speed * boundaryLookaheadTime);
    for (const Face& face : faces) {
        KyVector3 crossing;
        if (!KyMathUtil::intersectLinePlane(face.point, face.normal, p, ahead, crossing)) continue;
        const KyVector3 d = (crossing - p).normalized();
        f.steering -= (d - face.normal * (2.0f * dot(face.normal, d))) * boundaryWeight;
    }
}

// Birds are updated in place, so a later bird already sees the new positions and states of those
// before it, and a fright can run through several birds in one tick.
void KyFlockEntity::tickDecision(float dt) {
    // The step length is divided by dt further down.
    if (dt < kFlockEpsilon) return;
    // Comes before the visibility test, so the birds are set down even while nobody looks.
    if (placementCollisionTest && !m_placed) placeOnGround();
    // An unseen flock stands still and keeps its last box. Fright ends at a game time, not after a
    // count of ticks, so it can run out in the meantime.
    if (!isSeen()) return;
    const KyVector3 centre = getTransform()->getWorldPosition();
    // Starts at the entity's position, which therefore always lies inside the box, even with no
    // birds.
    KyAabb bounds(centre, centre);
    const float now = gameTime();
    KyRand& rand = KyRand::global();
    for (Flocker& f : m_flockers) {
        if (f.state == kPerched) {
            const KyVector3 p = f.getPosition();
            const float r2 = f.neighborhoodRadius * f.neighborhoodRadius;
            int32_t flying = 0;
            for (const Flocker& q : m_flockers)
                if (q.state != kPerched && distanceSquared(q.getPosition(), p) < r2) ++flying;
            // More flyers nearby do not raise the odds steadily. With the upper bound left out, as
            // for the index in scareBirds, one flyer gives 1 chance in 2, two give 2 in 3 and
            // three give 2 in 4. The draw is repeated each tick.
            if (flying > 0 && rand.range(0, flying + 1) < flying / 2 + 1) {
                f.state = kFrightened;
                f.frightenedUntil = now + f.frightenedTime;
            }
        } else {
            // Turns metres per second into the velocity unit: 12 m/s becomes 0.2 m per step.
            flockingSteering(f, f.speed * (1.0f / kStepsPerSecond));
            // Shares the steering between level and vertical: 0.8 keeps 80 percent of x and y and
            // 20 percent of z. The boundary force is added afterwards and is not reduced.
            f.steering.x *= horizontalness;
            f.steering.y *= horizontalness;
            f.steering.z *= 1.0f - horizontalness;
            // Frightened birds may leave the box; they are drawn back once they swarm again.
            if (f.state != kFrightened) boundarySteering(f);
            f.velocity += f.steering;
            KyVector3 step = f.velocity * (dt * kStepsPerSecond);
            // Limits the distance flown, not the stored velocity. With dt 1/30 and velocity 0.2
            // the step is 0.4 m, or 12 m/s; at a speed of 10 it is cut to 0.33 m.
            if (step.length() / dt > f.speed) step = step.normalized() * (f.speed * dt);
            const KyVector3 position = f.getPosition() + step;
            // The steering calls add to this sum, so it has to start the next tick at zero.
            f.steering = KyVector3();
            f.orientation = KyMathUtil::buildOrientationMatrix(f.velocity.normalized(), KyVector3(0.0f, 0.0f, 1.0f));
            // The orientation matrix was just built anew, so the position worked out before it has
            // to be put back.
            f.orientation.setTranslation(position);
            f.frameTimer += 1.0f / kStepsPerSecond;
            if (f.frameTimer >= f.frameTime) {
                // Frames run from 0 to numAnimFrames - 1: with four frames, 3 is followed by 0. A
                // count of 1 or less stays at 0.
                f.frame = f.frame + 1 > numAnimFrames - 1 ? 0 : f.frame + 1;
                f.frameTimer = 0.0f;
            }
            if (f.state == kFrightened && f.frightenedUntil > kFlockEpsilon && now >= f.frightenedUntil) {
                // A calmed bird swarms whatever state it started in; only buildFlock makes birds
                // perch.
                f.state = kSwarming;
                f.frightenedUntil = 0.0f;
            }
        }
        const KyVector3 p = f.getPosition();
        const KyVector3 r(f.boundingRadius, f.boundingRadius, f.boundingRadius);
        // Two opposite corners make the box cover the bird's whole bounding sphere.
        bounds.add(p - r);
        bounds.add(p + r);
    }
    m_bounds = bounds;
    // Passes the fresh box to the draw component, so the culling follows the birds and not the
    // entity.
    m_draw->updateVisibility(m_bounds);
}

// Gives the texture rows of one frame in a vertical strip that counts from the high v end: of four
// frames, frame 0 takes 0.75 to 1 and frame 3 takes 0 to 0.25. A count below 1 is treated as 1 to
// avoid dividing by zero.
void KyFlockEntity::frameRows(int32_t frame, int32_t frameCount, float& v0, float& v1) {
    const float n = float(std::max(frameCount, 1));
    v0 = 1.0f - float(frame + 1) / n;
    v1 = 1.0f - float(frame) / n;
}

// Lists the birds to draw, culling each by its own sphere; without a camera none are culled.
void KyFlockEntity::collectSprites(const KyGfxDrawParams& params, std::vector<Sprite>& out) const {
    out.clear();
    for (const Flocker& f : m_flockers) {
        const KyVector3 p = f.getPosition();
        if (params.camera && !params.camera->isSphereVisible(p, f.boundingRadius)) continue;
        // A small lift tied to the animation frame: frame 2 of 4 gives 0.5 * sin(0.5), about 0.24
        // m. It affects only the picture, not the simulated position.
        const float bob = 0.5f * std::sin(float(f.frame) / float(std::max(f.frameCount, 1)));
        out.push_back(Sprite{p.x, p.y, p.z + bob, f.frame, f.color, f.scale});
    }
}

// Queues the flock as one translucent command, or nothing when no bird is in view.
void KyFlockEntity::draw(const KyGfxDrawParams& params) {
    KyGfxSort* sort = KyGfxSort::instance();
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!sort || !util || !params.camera) return;
    std::vector<Sprite> sprites;
    sprites.reserve(m_flockers.size());
    collectSprites(params, sprites);
    if (sprites.empty()) return;
    KyFlockDrawHeader h;
    h.viewProjection = params.camera->getViewProjection();
    const KyMatrix& view = params.camera->getView();
    // The view matrix's columns are the camera axes in world space.
    h.right = KyVector3(view.m[0][0], view.m[1][0], view.m[2][0]);
    h.up = KyVector3(view.m[0][1], view.m[1][1], view.m[2][1]);
    h.texture = m_texture ? m_texture->getTexture() : nullptr;
    h.count = int32_t(sprites.size());
    h.frameCount = numAnimFrames;
    const uint32_t bytes = uint32_t(sizeof(h) + sizeof(Sprite) * sprites.size());
    // The command cannot point at the local sprite list, which is gone when this returns, so
    // header and sprites are copied into the sorter's block. Without room there, the flock is not
    // drawn this time.
    auto* data = static_cast<uint8_t*>(sort->allocateCommandData(bytes, 16));
    if (!data) return;
    std::memcpy(data, static_cast<const void*>(&h), sizeof(h));
    std::memcpy(data + sizeof(h), sprites.data(), sizeof(Sprite) * sprites.size());
    const float far = params.camera->getFar();
    // The flock sorts as a whole by the centre of its box: 50 m away with a far plane of 200 gives
    // 0.25. Beyond the far plane, or without a valid one, the depth is 1.
    const float depth =
        far > 0.0f ? std::min(1.0f, distance(params.eye, m_bounds.getCenter()) / far) : 1.0f;
    sort->submitTranslucentDrawCommand(KyGfxSortTranslucencyType::ModulateAboveWater,
                                       util->getBasicShaders().get3dXyzUvColMaterial(1), nullptr, &flockDrawSprites,
                                       depth);
}

// Outlines the box that flying birds are scattered in and steered by, not the m_bounds box used
// for culling.
void KyFlockEntity::drawLayout(const Ky3dLayoutDrawParams& params) {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !params.camera) return;
    const KyVector3 centre = getTransform()->getWorldPosition();
    const KyVector3 half = flockBounds * 0.5f;
    util->drawAabbLines(KyColor(128, 128, 128, 255), KyAabb(centre - half, centre + half),
                        params.camera->getViewProjection());
}
