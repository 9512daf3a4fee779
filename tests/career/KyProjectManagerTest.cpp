// Projects by asset name: a missing name gives null, two loads of one name
// give two separate trees, and unloading one leaves the other whole.
#include "KyContainerEntity.h"
#include "KyEntityFactory.h"
#include "KyFastContainerData.h"
#include "KyGameContentRoot.h"
#include "KyPosixFile.h"
#include "KyProject.h"
#include "KyProjectManager.h"
#include "KyScopedComponent.h"

#include <gtest/gtest.h>

TEST(ProjectManager, LoadsGiveSeparateTreesAndAMissingNameNone) {
    KyGameContentRoot content{"kyprojects", {}, {}};
    content.write("Projects/Games/Probe.kyprj",
                  R"({"RootEntity": {"type": "KyContainerEntity", "name": "Probe", "data": {"ChildEntities": [)"
                  R"({"type": "KyContainerEntity", "name": "Child", "data": {}}]}}})");
    // The asset list maps the name that load takes to the project file's path below the content
    // root, so callers pass "Games/Probe" and not the file name.
    content.write("Data/AssetLists/Projects.json", R"({"Games/Probe": {"File": "Projects/Games/Probe.kyprj"}})");
    KyScopedComponent<KyPosixFile> file(std::in_place);
    ASSERT_TRUE(file->init(content.root, ""));
    KyScopedComponent<KyAssetFactory> factory(std::in_place);
    ASSERT_TRUE(factory->init(&registerGameDataAssetTypes, "Full"));
    KyScopedComponent<KyEntityFactory> entities(std::in_place);
    entities->init();
    KyJsonContainer lines;
    lines[0].putValue("KyContainerEntity");
    const KyFastContainerData baked(lines);
    entities->addDatabaseLines(baked.getRoot());
    entities->registerType<KyContainerEntity>();
    // The project manager is created last, so it is destroyed first, while the factories and the
    // file system still exist.
    KyScopedComponent<KyProjectManager> projects(std::in_place);

    EXPECT_EQ(projects->load("Games/NoSuchProject"), nullptr);
    EXPECT_EQ(projects->load(""), nullptr);
    // Null is accepted, so the result of a failed load can be handed to unload without a check.
    projects->unload(nullptr);
    KyProject* a = projects->load("Games/Probe");
    KyProject* b = projects->load("Games/Probe");
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    ASSERT_NE(a->getRootEntity(), nullptr);
    ASSERT_NE(b->getRootEntity(), nullptr);
    // Different roots show that the second load built its own tree and did not hand out the first
    // one again.
    EXPECT_NE(a->getRootEntity(), b->getRootEntity());
    projects->unload(a);
    // The second tree is read only after the first is gone. A node shared between the two would
    // show up here as a wrong name or a lost child.
    EXPECT_EQ(b->getRootEntity()->getName(), "Probe");
    EXPECT_EQ(b->getRootEntity()->getChildren().size(), 1u);
    projects->unload(b);
}
