/*
 * Supplies the surroundings that entity tests load trees in: assets held in memory, small entity
 * and component types, and the hooks through which the object model creates and registers
 * entities. Text goes through parseJson into KyFastContainerData, and loadTree creates a root,
 * fills it from that data and finishes it. Children are created through the hook that KyTestWorld
 * installs, so a world must exist before a tree with children is loaded. A type starting with "#"
 * fetches a template asset, whose reference passes to the new entity. The hooks, the service
 * instance and the current world are global, so one world is in use at a time.
 */
#pragma once
// Test stand-ins for the layers above the object model: a small asset
// service with listed assets, a creator for the test entity types, and
// those types. Each test that loads trees installs a KyTestWorld.
#include "KyReadRest.h"
#include "KyAngleProperty.h"
#include "KyAssetServiceIF.h"
#include "KyBasicProperty.h"
#include "KyBakedData.h"
#include "KyBinaryDataReader.h"
#include "KyEntity.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyRefObj.h"
#include "KyStringProperty.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The asset system's asset, as far as these tests need one.
class KyAsset : public KyRefObj {
public:
    KyAsset(std::string type, std::string name, const KyJsonContainer& content)
        : type(std::move(type)), name(std::move(name)), data(content) {}
    std::string type;
    std::string name;
    KyFastContainerData data;
};

class KyTextureAsset : public KyAsset {
public:
    static const KyTypeRecord kTypeRecord;
    using KyAsset::KyAsset;
};
// Defined inline so that several test sources can include this header without a duplicate
// definition.
inline const KyTypeRecord KyTextureAsset::kTypeRecord{"KyTextureAsset", nullptr};

inline KyJsonContainer parseJson(const std::string& text) {
    KyJsonContainer c;
    KyJsonReader reader;
    // A parse error marks the test as failed but does not stop it, and the container is still
    // returned. An ASSERT_ cannot be used here, as it needs a function returning void.
    EXPECT_TRUE(reader.loadFromString(c, text)) << reader.getErrorText();
    return c;
}

// A JSON text in the baked form that loads receive.
struct KyBakedJson {
    explicit KyBakedJson(const char* json) : data(parseJson(json)) {}
    // May be called on a temporary, as in loadTree(type, name, KyBakedJson(text).root()): the
    // temporary lives to the end of the full expression, so its data lasts through the load.
    KyFastContainer root() const { return data.getRoot(); }
    KyFastContainerData data;
};

inline std::string readTestFile(const std::string& name) {
    // Binary mode hands the bytes over unchanged, without newline translation.
    std::ifstream in(std::string(KY_TEST_DATA_DIR) + "/entities/" + name, std::ios::binary);
    EXPECT_TRUE(in.good()) << name;
    return kyReadRest(in);
}

// Lists assets by (type, name); every create makes a new object, so tests
// can tell a reload from a kept asset.
class KyFakeAssetService final : public KyAssetServiceIF {
public:
    // Listing the same type and name again replaces the content, which the next create then uses.
    void list(const std::string& type, const std::string& name, const KyJsonContainer& content = {}) {
        m_listed[type][name] = content;
    }

    KyAsset* createAsset(const char* type, const char* name, uint32_t) override {
        // Looks up with find, since operator[] would add an empty entry for an unknown type and
        // make a miss look listed.
        auto t = m_listed.find(type);
        if (t == m_listed.end()) return nullptr;
        auto n = t->second.find(name);
        if (n == t->second.end()) return nullptr;
        ++creates;
        ++live;
        // type is a C string; comparing it with a std::string compares the text, not two
        // addresses.
        KyAsset* a = type == std::string("KyTextureAsset") ? new KyTextureAsset(type, name, n->second)
                                                          : new KyAsset(type, name, n->second);
        return a;
    }
    void releaseAsset(KyAsset* asset) override {
        if (!asset) return;
        ++releases;
        // Read before removeRef, which may delete the asset. A count of 1 means this is the last
        // reference; with two holders the first release leaves live as it is.
        if (asset->refCount == 1) --live;
        asset->removeRef();
    }
    bool doesAssetExist(const char* type, const char* name) override {
        auto t = m_listed.find(type);
        return t != m_listed.end() && t->second.count(name) != 0;
    }
    void getAssetNames(const char* type, std::vector<std::string>& names) override {
        names.clear();
        auto t = m_listed.find(type);
        // The map is ordered, so the names come out sorted.
        if (t != m_listed.end())
            for (auto& [n, c] : t->second) names.push_back(n);
    }
    std::string getAssetName(const KyAsset* asset) override { return asset->name; }
    KyFastContainer getTemplateRoot(const KyAsset* asset) override { return asset->data.getRoot()["RootEntity"]; }
    // A database is the asset's root object itself: each member is an entry and its key is the
    // entry's name. Templates and spreadsheets sit one level down, under "RootEntity" and "Rows".
    int32_t getDBEntryCount(const KyAsset* db) override { return db->data.getRoot().memberCount(); }
    const char* getDBEntryName(const KyAsset* db, int32_t i) override { return db->data.getRoot().getMemberKey(i); }
    KyFastContainer getDBContent(const KyAsset* db) override { return db->data.getRoot(); }
    KyFastContainer getSpreadsheetRows(const KyAsset* sheet) override { return sheet->data.getRoot()["Rows"]; }

    int creates = 0;
    int releases = 0;
    // Goes down only in releaseAsset, so a last reference dropped with a plain removeRef would
    // leave it too high. Tests expect 0 once their trees are gone.
    int live = 0;

private:
    std::map<std::string, std::map<std::string, KyJsonContainer>> m_listed;
};

// A component with one property that records its baked blob.
class KyTestComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;
    explicit KyTestComponent(KyEntity* owner) : KyComponent(owner) {
        m_properties.add(new KyBasicProperty<float, KyProperty::kFloat>("Strength", strength));
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "Test"; }
    // Runs when the baked data holds a blob for this component; onLoadFinished below runs with or
    // without one.
    void onLoadBaked(KyBinaryDataReader& reader) override { reader.read(bakedValue); }
    void onLoadFinished() override { ++loadFinishedCalls; }

    float strength = 0.0f;
    int32_t bakedValue = 0;
    int loadFinishedCalls = 0;
};
inline const KyTypeRecord KyTestComponent::kTypeRecord{"KyTestComponent", &KyComponent::kTypeRecord};

// A container with one float property.
class KyTestContainer : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    // The container bit is what makes "ChildEntities" be read and saved; KyTestLeaf passes 0 and
    // does neither.
    KyTestContainer() : KyEntity(kFlagContainer) {
        getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Weight", weight));
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    float weight = 0.0f;
};
inline const KyTypeRecord KyTestContainer::kTypeRecord{"KyTestContainer", &KyEntity::kTypeRecord};

// A leaf with typed properties and a second component.
class KyTestLeaf : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyTestLeaf() : KyEntity(0) {
        getProperties().add(new KyBasicProperty<float, KyProperty::kFloat>("Speed", speed));
        getProperties().add(new KyAngleProperty("Heading", heading));
        // The property gets a name and a variable but no separate default. The member initializers
        // have already run here, so the 3 in count serves as the default: a missing Count loads as
        // 3, and saving leaves a 3 out.
        getProperties().add(new KyBasicProperty<int, KyProperty::kInt>("Count", count));
        getProperties().add(new KyStringProperty("Label", label));
        // test is a shortcut to a component that now belongs to the entity, so nothing here
        // deletes it.
        test = addComponent(new KyTestComponent(this));
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    void onLoadBaked(KyBinaryDataReader& reader) override { reader.read(bakedValue); }

    float speed = 1.0f;
    float heading = 0.0f;
    int count = 3;
    std::string label = "none";
    int32_t bakedValue = 0;
    KyTestComponent* test;
};
inline const KyTypeRecord KyTestLeaf::kTypeRecord{"KyTestLeaf", &KyEntity::kTypeRecord};

// A container whose constructor makes a child "Cam".
class KyTestRig : public KyTestContainer {
public:
    static const KyTypeRecord kTypeRecord;
    // The child is there before any data is loaded, so tests can see what happens to one that the
    // data does not name.
    KyTestRig() {
        KyEntity* cam = new KyTestLeaf();
        cam->setName("Cam");
        addChild(cam);
    }
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
inline const KyTypeRecord KyTestRig::kTypeRecord{"KyTestRig", &KyTestContainer::kTypeRecord};

// Installs the creator, the repository hooks and the asset service for one
// test, and takes them away again.
class KyTestWorld {
public:
    KyTestWorld() {
        // Set first, because the hooks below reach the world through it: they are plain functions
        // and cannot capture this.
        s_current = this;
        KyEntity::hooks().createEntity = &create;
        KyEntity::hooks().addToRepository = [](KyEntity* e) { s_current->registered.push_back(e); };
        KyEntity::hooks().removeFromRepository = [](KyEntity* e) {
            auto& r = s_current->registered;
            for (size_t i = 0; i < r.size(); ++i)
                if (r[i] == e) {
                    r.erase(r.begin() + long(i));
                    break;
                }
        };
        KyAssetServiceIF::setInstance(&assets);
    }
    // Trees must be released before this runs, since an instance gives its template back through
    // the service that is removed here.
    ~KyTestWorld() {
        KyEntity::hooks() = {};
        KyAssetServiceIF::setInstance(nullptr);
        s_current = nullptr;
    }

    // Class names, and "#" + template asset name as the entity factory does.
    static KyEntity* create(const char* type) {
        const std::string t = type;
        if (t == "KyTestContainer") return new KyTestContainer();
        if (t == "KyTestLeaf") return new KyTestLeaf();
        if (t == "KyTestRig") return new KyTestRig();
        // A lone "#" counts as unknown, and without a current world there are no assets to ask.
        if (t.size() > 1 && t[0] == '#' && s_current) {
            // Skips the "#": "#Props/Barrel" asks for the asset "Props/Barrel".
            KyAsset* asset = s_current->assets.createAsset("KyTemplateAsset", t.c_str() + 1, 0);
            if (!asset) return nullptr;
            // Calls itself for the template's root type, which may again be a "#" name, so
            // templates can build on templates.
            KyEntity* e = create(s_current->assets.getTemplateRoot(asset)["type"].asCString());
            if (!e) {
                // No entity took over the reference, so it is given back here; otherwise live
                // would never return to 0.
                s_current->assets.releaseAsset(asset);
                return nullptr;
            }
            // From here the entity holds the asset reference and releases it when it is destroyed.
            e->loadTemplate(asset);
            return e;
        }
        return nullptr;
    }

    KyFakeAssetService assets;
    // Plain pointers in order of registration; they hold no reference.
    std::vector<KyEntity*> registered;

private:
    inline static KyTestWorld* s_current = nullptr;
};

// A root of `type` named `name`, loaded from `data` and finished as a
// project does it.
inline KyEntity* loadTree(const char* type, const char* name, const KyFastContainer& data,
                          const KyBakedData* baked = nullptr) {
    // type must be one that create knows.
    KyEntity* root = KyTestWorld::create(type);
    root->setName(name);
    root->load(data);
    // The root's hash continues from this start value over its name, so the name has to be set by
    // now.
    root->finishLoad(baked, 0x811c9dc5u);
    return root;
}
