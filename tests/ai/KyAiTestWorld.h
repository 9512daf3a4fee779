#pragma once
// A world for the AI tests: a content root under /tmp with the shipped
// constants, boats, opponents and personalities read through the asset
// factory; the boat world of tests/boats (flat 1024 m water, the physics
// stepped with the frame); the track, boat and AI managers with the brain and
// behaviour factories; and racers that are real boats with AI or scripted
// drivers. frame() runs the program's phase order: "DynamicsSync", the game,
// the race records, the AI manager and every boat's "Decision",
// "DynamicsKick".
#include "KyAiBehaviorFactory.h"
#include "KyAiBrainFactory.h"
#include "KyAiDriver.h"
#include "KyAiManager.h"
#include "KyAssetFactory.h"
#include "KyBaseGame.h"
#include "KyBoatManager.h"
#include "KyBoatWorld.h"
#include "KyDBAsset.h"
#include "KyEventManager.h"
#include "KyFakeSys.h"
#include "KyGenericAsset.h"
#include "KyHumanDriver.h"
#include "KyPosixFile.h"
#include "KyRacer.h"
#include "KySpreadsheetAsset.h"
#include "KyStorageManager.h"
#include "KyTrackManager.h"
#include "KyTrackSector.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

// A racer that is a boat: its race record handed to the boat before the
// boat's decision, its sector the AI driver's (or the track's answer for
// other drivers).
class KyAiTestRacer final : public KyRacer {
public:
    explicit KyAiTestRacer(KyBoatEntity* boat) : m_boat(boat) {}
    ~KyAiTestRacer() override { leavePlay(); }
    const std::string& getName() const override { return m_boat->getName(); }
    KyMatrix getWorldTransform() const override { return m_boat->getModelTransform(); }
    void setWorldTransform(const KyMatrix& m) override { m_boat->setModelTransform(m); }
    KyTrackSector* getCurrentSector() const override {
        if (const auto* ai = dynamic_cast<const KyAiDriver*>(m_boat->getDriver())) return ai->getCurrentSector();
        const KyTrackManager* t = KyTrackManager::instance();
        return t && t->isBuilt() ? t->findSector(m_boat->getModelTransform().getTranslation(), race.lap, -1)
                                 : nullptr;
    }
    int32_t getCheckpointIndex() const override { return m_checkpoint; }
    void setCheckpointIndex(int32_t i) override { m_checkpoint = i; }
    bool isHuman() const override { return m_boat->getDriver() && m_boat->getDriver()->isHuman(); }
    bool isAi() const override { return m_boat->getDriver() && m_boat->getDriver()->isAi(); }
    void enterPlay() override {
        sync();
        m_boat->enterPlay();
    }
    void leavePlay() override { m_boat->leavePlay(); }
    KyBoatEntity* getBoatEntity() const override { return m_boat; }
    void hide() override { hidden = true; }
    // A split-screen game hands each player's racer a pad; a human driver reads it.
    void setPad(int32_t p) override {
        pad = p;
        if (auto* human = dynamic_cast<KyHumanDriver*>(m_boat->getDriver())) human->forcedPad = p;
    }
    void sync() {
        KyBoatRaceState& s = m_boat->race;
        s.disableCount = race.disableCount;
        s.racer = race.racer;
        s.solo = race.solo;
        s.finished = race.finished;
        s.lap = race.lap;
        m_boat->localHuman = isHuman();
    }

    int32_t pad = 0;
    bool hidden = false;

private:
    KyBoatEntity* m_boat;  // owned by the world
    int32_t m_checkpoint = -1;
};

struct KyAiContentRoot {
    KyAiContentRoot() {
        namespace fs = std::filesystem;
        std::string pattern = "/tmp/kyaiXXXXXX";
        if (!mkdtemp(pattern.data())) return;
        root = pattern + "/";
        const fs::path data = fs::path(KY_SOURCE_DIR) / "data";
        fs::create_directories(root + "Data/AssetLists");
        fs::create_directories(root + "Data/DBs");
        fs::create_directories(root + "Data/Spreadsheets");
        std::string list = "{";
        for (const char* db : {"ConstantDB", "BoatDB", "PersonalityDB"}) {
            fs::copy_file(data / "Data/DBs" / (std::string(db) + ".json"), root + "Data/DBs/" + db + ".json");
            list += std::string(list.size() > 1 ? ", " : "") + "\"" + db + "\": {\"File\": \"Data/DBs/" + db + ".json\"}";
        }
        write("Data/AssetLists/DBs.json", list + "}");
        fs::copy_file(data / "Data/Spreadsheets/Opponents.tsv", root + "Data/Spreadsheets/Opponents.tsv");
        write("Data/AssetLists/Spreadsheets.json", R"({"Opponents": {"File": "Data/Spreadsheets/Opponents.tsv"}})");
        write("GameInfo.json", R"({"Package": {"Assets": "Data/AssetLists/Assets.json"}})");
        write("Data/AssetLists/Assets.json", R"({"KyDBAsset": "Data/AssetLists/DBs.json",
            "KySpreadsheetAsset": "Data/AssetLists/Spreadsheets.json"})");
    }
    ~KyAiContentRoot() {
        if (!root.empty()) std::filesystem::remove_all(root);
    }
    void write(const std::string& name, const std::string& text) const { std::ofstream(root + name) << text; }
    std::string root;
};

struct KyAiTestWorld {
    static constexpr float kFrame = KyBoatWorld::kFrame;

    static void registerTypes() {
        KyAssetFactory::instance()->registerType("KyDBAsset", &KyDBAsset::create, &KyDBAsset::schema,
                                                 &KyGenericDataAsset::bake, KyDBAsset::kVersion, true);
        KyAssetFactory::instance()->registerType("KySpreadsheetAsset", &KySpreadsheetAsset::create,
                                                 &KySpreadsheetAsset::schema, &KySpreadsheetAsset::bake,
                                                 KySpreadsheetAsset::kVersion, true);
    }

    KyAiTestWorld() {
        file.create()->init(content.root, "");
        events.create();
        storage.create();
        factory.create();
        EXPECT_TRUE(factory->init(&registerTypes, "Full"));
        boatManager.create()->init();
        track.create()->init();
        ai.create()->init();
        behaviors.create()->init();
        brains.create()->init();
        KyAiDriver::registerDriverType();
    }
    ~KyAiTestWorld() {
        KyBaseGame::setRacerFactory(nullptr);
        KyBoatEntity::registerDriverType("AI", nullptr);
        ai.reset();
    }

    // A boat of the entry "Sample" from the shipped data, made as the racer
    // factory makes one, or null when it is refused.
    KyBoatEntity* makeBoat(const std::string& name, const KyJsonContainer& properties) {
        auto boat = std::make_unique<KyBoatEntity>();
        boat->setName(name);
        boat->loadProperties(properties);
        if (boat->isRefused()) return nullptr;
        boat->getHull().useFluidsMesh(world.mesh);
        world.boats.push_back(std::move(boat));
        return world.boats.back().get();
    }
    void installRacerFactory() {
        KyBaseGame::setRacerFactory([this](const std::string& name, const KyJsonContainer& data) {
            KyBoatEntity* boat = makeBoat(name, data["Properties"]);
            if (!boat) return std::unique_ptr<KyRacer>();
            auto r = std::make_unique<KyAiTestRacer>(boat);
            racers.push_back(r.get());
            return std::unique_ptr<KyRacer>(std::move(r));
        });
    }

    // One frame in the program's phase order; `game` may be null.
    // `decision` runs after the boats' decision ticks (boats the world does
    // not hold, their owners).
    template <typename Game>
    void frame(Game* game, const std::function<void()>& decision = {}) {
        world.dynamics->onSync(kFrame);
        if (game) game->tick(kFrame);
        for (KyAiTestRacer* r : racers) r->sync();
        ai->tick(kFrame);
        for (auto& b : world.boats)
            if (b->isInPlay()) b->tickDecision(kFrame);
        if (decision) decision();
        world.dynamics->onKick(kFrame);
        sys.advance(kFrame);
    }

    KyFakeSys sys;
    KyAiContentRoot content;
    KyScopedComponent<KyPosixFile> file;
    KyScopedComponent<KyEventManager> events;
    KyScopedComponent<KyStorageManager> storage;
    KyScopedComponent<KyAssetFactory> factory;
    KyBoatWorld world;
    KyScopedComponent<KyBoatManager> boatManager;
    KyScopedComponent<KyTrackManager> track;
    KyScopedComponent<KyAiManager> ai;
    KyScopedComponent<KyAiBehaviorFactory> behaviors;
    KyScopedComponent<KyAiBrainFactory> brains;
    std::vector<KyAiTestRacer*> racers;
};
