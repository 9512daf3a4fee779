// The sample collision level from data/, run headless: its three-post wall
// and its prop on the two-material ground mesh (baked from the generated
// scene through the collision materials) enter the physics world; a crate
// sliding along the wall and over the ground meets the wall's surface and,
// on each half of the ground, the surface of the triangles under it; a boat
// a local human drives hits the wall with an impact, scrapes along it and
// falls silent once it turns away, as the audio layer's recording shows.
#include "KyReadRest.h"
#include "KyAlAudioBank.h"
#include "KyAlAudioSystem.h"
#include "KyAlEventInstance.h"
#include "KyAssetFactory.h"
#include "KyAudio.h"
#include "KyBoatStubs.h"
#include "KyCollisionManager.h"
#include "KyCollisionMesh.h"
#include "KyCollisionMaterialAsset.h"
#include "KyCollisionMeshAsset.h"
#include "KyCollisionWallEdgeEntity.h"
#include "KyCollisionWallEntity.h"
#include "KyContactInfo.h"
#include "KyContactManager.h"
#include "KyContainerEntity.h"
#include "KyDynamics.h"
#include "KyEntityFactory.h"
#include "KyFastContainerData.h"
#include "KyGlobalContactCallback.h"
#include "KyJsonReader.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyPropEntity.h"
#include "KyRigidBody.h"
#include "KyRigidBodyComponent.h"
#include "KyScopedComponent.h"
#include "KySheetFile.h"
#include "KyTestContentRoot.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {
constexpr float kStep = 1.0f / 60.0f;
constexpr int kFramesPerStep = 735;  // 44.1 kHz
const std::string kCollisionSampleRunData = std::string(KY_SOURCE_DIR) + "/data/";

std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in.good()) << path;
    return kyReadRest(in);
}

KyJsonContainer readJson(const std::string& path) {
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, readText(path))) << path << ": " << reader.getErrorText();
    return doc;
}

void registerCollisionAssets() {
    KyAssetFactory* f = KyAssetFactory::instance();
    f->registerType("KyCollisionMeshAsset", &KyCollisionMeshAsset::create, &KyCollisionMeshAsset::schema,
                    &KyCollisionMeshAsset::bake, KyCollisionMeshAsset::kVersion, true);
    f->registerType("KyCollisionMaterialAsset", &KyCollisionMaterialAsset::create, &KyCollisionMaterialAsset::schema,
                    &KyCollisionMaterialAsset::bake, KyCollisionMaterialAsset::kVersion, true);
}

// Every contact of the wall or the ground: which of them, the surface on
// its side and where.
struct LevelContact {
    bool wall;
    int surface;
    KyVector3 position;
};

class LevelContacts final : public KyGlobalContactCallback {
public:
    LevelContacts(const KyRigidBody* wall, const KyRigidBody* ground) : m_wall(wall), m_ground(ground) {}
    void onContact(KyContactInfo& info) override {
        std::lock_guard<std::mutex> lock(mutex);
        for (int side = 0; side < 2; ++side) {
            const KyRigidBody* body = side == 0 ? info.body0 : info.body1;
            const int surface = side == 0 ? info.surface0 : info.surface1;
            if (body == m_wall || body == m_ground) contacts.push_back({body == m_wall, surface, info.position});
        }
    }
    std::mutex mutex;
    std::vector<LevelContact> contacts;

private:
    const KyRigidBody* m_wall;
    const KyRigidBody* m_ground;
};

struct SampleBody {
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<KyRigidBody> body;
};

class CollisionSampleRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_content = std::make_unique<KyTestContentRoot>(
            "kycollsample", std::initializer_list<KyTestContentRoot::Type>{
                                {"KyCollisionMeshAsset", "CollisionMeshes.json", "Data/Models"},
                                {"KyCollisionMaterialAsset", "CollisionMaterials.json", "Data/DBs"}});
        ASSERT_FALSE(m_content->path().empty());
        m_wave = m_content->path() + "mix.wav";
        file.create();
        file->init(m_content->path(), "");

        audio.create();
        KyAlAudioSystem::Output out;
        out.loopback = true;
        out.realTime = false;
        out.waveFile = m_wave;
        ASSERT_TRUE(audio->init(out, 32));
        const std::string bank = readText(kCollisionSampleRunData + "Data/Audio/Engine.bank");
        KyAlAudioBank* b = audio->getSystem()->loadBankMemory(reinterpret_cast<const uint8_t*>(bank.data()),
                                                              uint32_t(bank.size()), true);
        ASSERT_NE(b, nullptr);
        b->loadSampleData();

        dynamics.create();
        dynamics->init(true, 6, 1.0f / 90.0f);
        dynamics->setGravity(KyVector3(0, 0, -19.612f));
        dynamics->getContactManager()->readSurfaces(kyReadSheetFile(kCollisionSampleRunData + "Data/Spreadsheets/Surfaces.tsv"));
        collisions.create();
        ASSERT_TRUE(collisions->init());
        collisions->postInit();

        assets.create();
        ASSERT_TRUE(assets->init(&registerCollisionAssets, "Full"));
        entities.create();
        entities->init();
        const KyFastContainerData lines(readJson(kCollisionSampleRunData + "Data/DBs/EntityFactoryDB.json"));
        entities->addDatabaseLines(lines.getRoot());
        entities->registerType<KyContainerEntity>();
        entities->registerType<KyCollisionWallEntity>();
        entities->registerType<KyCollisionWallEdgeEntity>();
        entities->registerType<KyPropEntity>();

        m_levelData = std::make_unique<KyFastContainerData>(readJson(kCollisionSampleRunData + "Projects/Sandbox/CollisionSample.kyprj"));
        level = new KyProject();
        ASSERT_TRUE(level->createRootEntity(m_levelData->getRoot(), "Sandbox/CollisionSample", nullptr));
        level->initialize();
        wall = static_cast<KyCollisionWallEntity*>(level->getRootEntity()->findEntity("Root/Wall"));
        ground = static_cast<KyPropEntity*>(level->getRootEntity()->findEntity("Root/Ground"));
        ASSERT_TRUE(wall && ground);
    }
    void TearDown() override {
        for (SampleBody& b : m_bodies)
            if (b.body->isInWorld()) dynamics->removeRigidBody(b.body.get());
        m_bodies.clear();
        if (level) {
            level->release();
            level->removeRef();
        }
        entities.reset();
        assets.reset();
        collisions.reset();
        dynamics.reset();
        audio.reset();
        file.reset();
        KyEntity::hooks() = {};
        m_content.reset();
    }

    KyRigidBody* box(const KyVector3& half, const KyVector3& at, float mass, KyEntity* owner, const char* surface) {
        SampleBody b;
        b.shape = std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
        btVector3 inertia(0, 0, 0);
        b.shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, b.shape.get(), inertia);
        info.m_startWorldTransform.setOrigin(btVector3(at.x, at.y, at.z));
        b.body = std::make_unique<KyRigidBody>(info, owner, kKyCollisionBoat, 0xFFFF);
        b.body->setSurfaceType(surface);
        b.body->setActivationState(DISABLE_DEACTIVATION);
        b.body->setGravity(btVector3(0, 0, -19.612f));
        b.body->setAngularFactor(btVector3(0, 0, 0));  // slides without tipping
        dynamics->addRigidBody(b.body.get());
        m_bodies.push_back(std::move(b));
        return m_bodies.back().body.get();
    }
    // One frame in the game's order (sync, "Decision", kick), then the
    // audio layer's update and one frame's worth of the recorded mix.
    void frame() {
        dynamics->onSync(kStep);
        collisions->tick(kStep);
        dynamics->onKick(kStep);
        audio->update();
        audio->getSystem()->renderFrames(kFramesPerStep);
    }
    int surface(const char* name) const { return dynamics->getContactManager()->getSurfaceIndex(name); }
    // The scrape of the wall and the given body, or null.
    const KyCollisionManager::KyScrapeRecord* wallScrape(const KyRigidBody* body) const {
        for (const auto& s : collisions->getScrapes())
            if ((s.body0 == body && s.body1 == wall->getBody()) || (s.body1 == body && s.body0 == wall->getBody()))
                return &s;
        return nullptr;
    }
    // The recorded mix's loudness (RMS of both channels, 0..1) per frame.
    std::vector<double> recordedLoudness() {
        collisions->clear();
        audio.reset();  // closes the recording
        SF_INFO info{};
        SNDFILE* f = sf_open(m_wave.c_str(), SFM_READ, &info);
        EXPECT_NE(f, nullptr) << m_wave;
        std::vector<double> loudness;
        if (!f) return loudness;
        std::vector<int16_t> block(size_t(kFramesPerStep) * 2);
        while (sf_readf_short(f, block.data(), kFramesPerStep) == kFramesPerStep) {
            double sum = 0;
            for (int16_t s : block) sum += double(s) * s;
            loudness.push_back(std::sqrt(sum / double(block.size())) / 32768.0);
        }
        sf_close(f);
        return loudness;
    }

    std::unique_ptr<KyTestContentRoot> m_content;
    std::string m_wave;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyAudio> audio;
    KyScopedComponent<KyDynamics> dynamics;
    KyScopedComponent<KyCollisionManager> collisions;
    KyScopedComponent<KyAssetFactory> assets;
    KyScopedComponent<KyEntityFactory> entities;
    std::unique_ptr<KyFastContainerData> m_levelData;
    KyProject* level = nullptr;
    KyCollisionWallEntity* wall = nullptr;
    KyPropEntity* ground = nullptr;
    std::vector<SampleBody> m_bodies;
};
}  // namespace

TEST_F(CollisionSampleRun, TheLevelsWallAndGroundPropAreStaticBodiesInTheWorld) {
    ASSERT_NE(wall->getBody(), nullptr);
    EXPECT_TRUE(wall->getBody()->isInWorld());
    KyRigidBody* groundBody = ground->getRigidBody()->getBody();
    ASSERT_NE(groundBody, nullptr) << "the ground mesh baked and loaded";
    EXPECT_TRUE(ground->getRigidBody()->isAdded());
    EXPECT_TRUE(groundBody->isStaticObject());
    // The prop's body sits where the level puts it; its mesh keeps both
    // collision materials' surfaces.
    EXPECT_NEAR(groundBody->getWorldTransform().getOrigin().y(), 18.0f, 1e-5f);
    const KyCollisionMesh* mesh = ground->getRigidBody()->getMeshAsset()->getCollisionMesh();
    ASSERT_NE(mesh, nullptr);
    std::vector<int> surfaces;
    for (const auto& m : mesh->getMaterials()) surfaces.push_back(m.surfaceType);
    std::sort(surfaces.begin(), surfaces.end());
    EXPECT_EQ(surfaces, (std::vector<int>{surface("Default"), surface("Rock")}));

    // "Hide" takes the body out of the world and "Show" puts it back.
    ground->hide();
    EXPECT_FALSE(groundBody->isInWorld());
    ground->show();
    EXPECT_TRUE(groundBody->isInWorld());
    level->release();
    EXPECT_EQ(ground->getRigidBody()->getBody(), nullptr);
    EXPECT_EQ(wall->getBody(), nullptr);
    level->removeRef();
    level = nullptr;
}

TEST_F(CollisionSampleRun, ACrateSlidingAlongTheWallMeetsEachTrianglesSurface) {
    LevelContacts recorder(wall->getBody(), ground->getRigidBody()->getBody());
    dynamics->addGlobalContactCallback(&recorder);
    // Pressed against the wall's face (y 10) while it slides along +X over
    // the ground's "Stone" half (x < 0) and then its "Plain" half.
    KyRigidBody* crate = box({1, 1, 1}, {-8, 11.2f, 1.0f}, 20.0f, nullptr, "Default");
    for (int i = 0; i < 90 && crate->getCenterOfMassPosition().x() < 8.0f; ++i) {
        crate->setLinearVelocity(btVector3(12, -2, crate->getLinearVelocity().z()));
        frame();
    }
    dynamics->onSync(kStep);
    dynamics->removeGlobalContactCallback(&recorder);
    EXPECT_GT(crate->getCenterOfMassPosition().x(), 8.0f);
    EXPECT_NEAR(crate->getCenterOfMassPosition().z(), 1.0f, 0.1f) << "it rides on the ground";

    int wallHits = 0, stoneHits = 0, plainHits = 0;
    for (const LevelContact& c : recorder.contacts) {
        if (c.wall) {
            EXPECT_EQ(c.surface, surface("Rock")) << "wall at x " << c.position.x;
            ++wallHits;
        } else if (c.position.x < -0.05f) {
            EXPECT_EQ(c.surface, surface("Rock")) << "stone ground at x " << c.position.x;
            ++stoneHits;
        } else if (c.position.x > 0.05f) {
            EXPECT_EQ(c.surface, surface("Default")) << "plain ground at x " << c.position.x;
            ++plainHits;
        }
    }
    EXPECT_GT(wallHits, 0);
    EXPECT_GT(stoneHits, 0);
    EXPECT_GT(plainHits, 0);
}

TEST_F(CollisionSampleRun, ALocalHumanBoatHitsScrapesAndLeavesTheWallAudibly) {
    // Over the ground's silent "Plain" half (x > 0), a boat body the local
    // human drives comes at the wall's face from +Y, slides along it and
    // turns away.
    KyBoatEntity boat;
    boat.localHuman = true;
    KyRigidBody* body = box({1, 2, 0.4f}, {4, 16, 0.4f}, 500.0f, &boat, "Boat");
    auto drive = [&](float vx, float vy, int frames, auto&& each) {
        for (int i = 0; i < frames; ++i) {
            body->setLinearVelocity(btVector3(vx, vy, body->getLinearVelocity().z()));
            frame();
            each();
        }
    };
    const int impactsBefore = audio->getSystem()->getLiveInstanceCount();
    int approachFrames = 0, impactFrame = -1;
    drive(0, -20, 30, [&] {
        if (impactFrame < 0 && audio->getSystem()->getLiveInstanceCount() > impactsBefore) impactFrame = approachFrames;
        ++approachFrames;
    });
    ASSERT_GE(impactFrame, 0) << "the hit made a sound";
    EXPECT_GT(impactFrame, 3) << "not before the boat reaches the wall";

    // Sliding along +X while pressed against the wall: a scrape plays.
    float speed = 0.0f;
    KyAlEventInstance* scrape = nullptr;
    drive(6, -1, 40, [&] {
        if (const auto* s = wallScrape(body))
            if (s->sound) {
                scrape = s->sound;
                speed = scrape->getParameterValue("speed");
            }
    });
    ASSERT_NE(scrape, nullptr) << "a scrape along the wall";
    EXPECT_GT(speed, 0.1f);
    EXPECT_EQ(scrape->getPlaybackState(), KyAudioPlaybackState::Playing);
    const int scrapeEnd = approachFrames + 40;
    const int liveWhileScraping = audio->getSystem()->getLiveInstanceCount();

    // Turned away: the scrape stops in the first tick without contact, and
    // the mix falls silent once the impact's tail has died away.
    drive(0, 15, 60, [] {});
    EXPECT_EQ(wallScrape(body), nullptr);
    // The released scrape is gone from the system (so it must not be touched).
    EXPECT_LT(audio->getSystem()->getLiveInstanceCount(), liveWhileScraping);
    scrape = nullptr;
    dynamics->onSync(kStep);

    const std::vector<double> loudness = recordedLoudness();
    ASSERT_GE(loudness.size(), size_t(scrapeEnd + 60));
    auto peak = [&](int from, int to) {
        return *std::max_element(loudness.begin() + from, loudness.begin() + to);
    };
    EXPECT_LT(peak(0, std::max(impactFrame - 1, 1)), 1e-4) << "silent before the hit";
    EXPECT_GT(peak(impactFrame, impactFrame + 6), 1e-3) << "the impact";
    EXPECT_GT(peak(approachFrames + 25, scrapeEnd), 1e-3) << "the scrape while sliding";
    EXPECT_LT(peak(scrapeEnd + 40, scrapeEnd + 60), 1e-4) << "silent after leaving";
}
