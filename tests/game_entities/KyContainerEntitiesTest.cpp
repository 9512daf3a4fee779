// The grouping entities: level-of-detail containers create their children
// only at the scene complexities their filter names (template instances
// always), and viewport containers answer the nearest one above an entity.
#include "KyAssetServiceIF.h"
#include "KyFastContainerData.h"
#include "KyJsonReader.h"
#include "KyGfxUtil.h"
#include "KyLodContainerEntity.h"
#include "KyScopedComponent.h"
#include "KyViewportContainerEntity.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// A parse error is reported with the text but does not stop the test, so the caller goes on with
// whatever was read.
KyJsonContainer containerJson(const char* text) {
    KyJsonContainer out;
    EXPECT_TRUE(KyJsonReader().loadFromString(out, text)) << text;
    return out;
}

// A plain entity with children of its own.
class KyContainerTestGroup : public KyEntity {
public:
    static const KyTypeRecord kTypeRecord;
    KyContainerTestGroup() : KyEntity(kFlagContainer) {}
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
// The second member links to the parent's record, so the chain of records mirrors the inheritance.
const KyTypeRecord KyContainerTestGroup::kTypeRecord{"KyContainerTestGroup", &KyEntity::kTypeRecord};

// Every template asset has the one root document it was given.
class KyContainerTestTemplates final : public KyAssetServiceIF {
public:
    explicit KyContainerTestTemplates(const char* root) : m_root(containerJson(root)) {}
    // Type, name and id are ignored: each request gets the same handle. Nothing is allocated for
    // it, which is why releaseAsset has nothing to do.
    KyAsset* createAsset(const char*, const char*, uint32_t) override { return asset(); }
    void releaseAsset(KyAsset*) override {}
    bool doesAssetExist(const char*, const char*) override { return true; }
    void getAssetNames(const char*, std::vector<std::string>& names) override { names.clear(); }
    std::string getAssetName(const KyAsset*) override { return "Rocks"; }
    // The text given to the constructor must therefore have a RootEntity member at its top level.
    KyFastContainer getTemplateRoot(const KyAsset*) override { return m_root.getRoot()["RootEntity"]; }
    int32_t getDBEntryCount(const KyAsset*) override { return 0; }
    const char* getDBEntryName(const KyAsset*, int32_t) override { return ""; }
    KyFastContainer getSpreadsheetRows(const KyAsset*) override { return KyFastContainer::null; }
    // The entity only hands the asset back to this service.
    KyAsset* asset() { return reinterpret_cast<KyAsset*>(&m_token); }

private:
    KyFastContainerData m_root;
    // Just the address matters: it serves as an opaque asset handle. It must not be read as a
    // KyAsset, because there is none behind it.
    int m_token = 0;
};

// Turns the "type" strings of the test data into entities. A type used in a ChildEntities list has
// to be added here, since an unknown name gives null.
KyEntity* createContainerTestEntity(const char* type) {
    const std::string t = type;
    if (t == "KyLodContainerEntity") return new KyLodContainerEntity();
    if (t == "KyViewportContainerEntity") return new KyViewportContainerEntity();
    if (t == "KyContainerTestGroup") return new KyContainerTestGroup();
    return nullptr;
}

class LodContainerTest : public ::testing::Test {
protected:
    // The hooks are shared by the whole process, so TearDown puts back the defaults and later
    // tests don't create children through this factory.
    void SetUp() override { KyEntity::hooks().createEntity = &createContainerTestEntity; }
    void TearDown() override { KyEntity::hooks() = {}; }

    // Children created by a container of that filter at that complexity.
    int childrenAt(const char* filter, int32_t complexity) {
        // Set before load, because the children are counted straight after it.
        gfx->sceneComplexity = complexity;
        // The filter is pasted into the JSON as it stands, so it must hold no quotes or
        // backslashes.
        const std::string text = std::string(R"({"Properties": {"Filter": ")") + filter +
                                 R"("}, "ChildEntities": [{"type": "KyContainerTestGroup", "name": "Rock1"},
                                    {"type": "KyContainerTestGroup", "name": "Rock2"}]})";
        const KyJsonContainer data = containerJson(text.c_str());
        const KyFastContainerData fast(data);
        KyLodContainerEntity* lod = new KyLodContainerEntity();
        lod->load(fast.getRoot());
        // Read before removeRef, after which the container may be gone.
        const int count = int(lod->getChildren().size());
        lod->removeRef();
        return count;
    }

    KyScopedComponent<KyGfxUtil> gfx{std::in_place};
};

TEST_F(LodContainerTest, TheFilterFromDataDecidesAtEachComplexity) {
    struct Case {
        const char* filter;
        int32_t complexity;
        int children;
    };
    // The filters act as thresholds: Standard creates both children from complexity 1 up, Ultra
    // Only from 2 up. Complexity 1 is the row pair that tells them apart, with 2 children against
    // 0.
    const Case cases[] = {{"Standard", 0, 0},   {"Ultra Only", 0, 0}, {"Standard", 1, 2},
                          {"Ultra Only", 1, 0}, {"Standard", 2, 2},   {"Ultra Only", 2, 2}};
    for (const Case& c : cases)
        EXPECT_EQ(childrenAt(c.filter, c.complexity), c.children) << c.filter << " at " << c.complexity;
}

// Two checks pin the fallback down: 2 children at complexity 1 rule out Ultra Only, and none at 0
// rules out a container that ignores complexity.
TEST_F(LodContainerTest, AnUnknownFilterNameKeepsTheDefaultStandard) {
    EXPECT_EQ(childrenAt("Sometimes", 1), 2);
    EXPECT_EQ(childrenAt("Sometimes", 0), 0);
}

// A plain Ultra Only container creates nothing at complexity 0, so the one child found here shows
// that the template path bypasses the filter. The filter value itself is still loaded and
// readable.
TEST_F(LodContainerTest, ATemplateInstanceKeepsItsChildrenWhateverItsFilter) {
    KyContainerTestTemplates templates(R"({"RootEntity": {"type": "KyLodContainerEntity",
        "data": {"Properties": {"Filter": "Ultra Only"},
                 "ChildEntities": [{"type": "KyContainerTestGroup", "name": "Rock1"}]}}})");
    KyAssetServiceIF::setInstance(&templates);
    gfx->sceneComplexity = 0;
    KyLodContainerEntity* lod = new KyLodContainerEntity();
    lod->loadTemplate(templates.asset());
    // The instance data lists no children, so the child that is counted can come from the template
    // alone.
    const KyJsonContainer instance = containerJson(R"({"Properties": {"Filter": "Ultra Only"}})");
    const KyFastContainerData fast(instance);
    lod->load(fast.getRoot());
    EXPECT_EQ(lod->getChildren().size(), 1u);
    EXPECT_EQ(lod->filter, KyLodContainerEntity::kUltraOnly);
    // The entity goes first, while the service that takes its asset back is still installed. The
    // service pointer is then cleared before the local object it points to is destroyed.
    lod->removeRef();
    KyAssetServiceIF::setInstance(nullptr);
}

// A viewport container one type further down: it is no viewport container
// for the exact-type search.
class KyDerivedViewportContainer : public KyViewportContainerEntity {
public:
    static const KyTypeRecord kTypeRecord;
    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
};
// The parent link names the viewport container's record, so a search that accepted derived types
// would stop here. That makes this class able to tell an exact match from an inherited one.
const KyTypeRecord KyDerivedViewportContainer::kTypeRecord{"KyDerivedViewportContainer",
                                                           &KyViewportContainerEntity::kTypeRecord};

// The chain from the top is outer (1), inner (3), derived (7), group, leaf. From the leaf the
// search passes group and derived and stops at inner, so a wrong match would show as 7 or 1.
TEST(ViewportContainer, TheNearestExactContainerAboveTheEntityAnswers) {
    KyViewportContainerEntity* outer = new KyViewportContainerEntity();
    outer->viewport = 1;
    KyViewportContainerEntity* inner = new KyViewportContainerEntity();
    inner->viewport = 3;
    KyDerivedViewportContainer* derived = new KyDerivedViewportContainer();
    derived->viewport = 7;
    KyContainerTestGroup* group = new KyContainerTestGroup();
    KyContainerTestGroup* leaf = new KyContainerTestGroup();
    outer->addChild(inner);
    inner->addChild(derived);
    derived->addChild(group);
    group->addChild(leaf);

    // No container here uses -1, so after each reset the value shows whether the search wrote an
    // answer. A failed search has to leave it alone.
    int32_t viewport = -1;
    EXPECT_TRUE(KyViewportContainerEntity::findViewport(leaf, viewport));
    EXPECT_EQ(viewport, 3) << "the inner container; the derived type is passed over";
    viewport = -1;
    EXPECT_TRUE(KyViewportContainerEntity::findViewport(inner, viewport));
    EXPECT_EQ(viewport, 1) << "the search starts at the parent";
    viewport = -1;
    EXPECT_FALSE(KyViewportContainerEntity::findViewport(outer, viewport));
    EXPECT_EQ(viewport, -1) << "a container with none above it is outside any";
    EXPECT_FALSE(KyViewportContainerEntity::findViewport(nullptr, viewport));
    // One release is made for the whole tree, as the other entities hang below outer.
    outer->removeRef();
}
}  // namespace
