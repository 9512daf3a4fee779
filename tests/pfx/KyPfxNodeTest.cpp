// Definition trees as particle assets hold them: child order, children that
// cannot be created, and saving and loading again.
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"
#include "KyPfxGroup.h"
#include "KyPfxRegistry.h"
#include "KyPfxSystem.h"
#include "KyPfxTestClasses.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// The names are out of order on purpose, and "b" and "B" differ only in case. Beneath "b" lie the
// entries that must be dropped: an unregistered class with a child of its own, an unknown base
// type, and an entry with no type and a number as its base type. "Emit" is given to two pattern
// classes, of which one may hold it.
const char* const kPfxNodeTree = R"({
  "Type": "KyPfxGroup", "BaseType": "group",
  "ChildNodes": {
    "b": {"Type": "KyPfxSystem", "BaseType": "system", "Properties": {"Duration": 2.5},
          "ChildNodes": {
            "Quads": {"Type": "KyPfxTestPattern", "BaseType": "pattern",
                      "Properties": {"Max Particle Count": 7, "Space": "Object", "Start Delay": 0.5},
                      "ChildNodes": {
                        "Emit": {"Type": "KyPfxTestEmit", "BaseType": "process", "Properties": {"Per Tick": 3}},
                        "Trace": {"Type": "KyPfxTestTrace", "BaseType": "process"}}},
            "Unknown": {"Type": "KyPfxNoSuchPattern", "BaseType": "pattern",
                        "ChildNodes": {"Emit": {"Type": "KyPfxTestEmit", "BaseType": "process"}}},
            "Other": {"Type": "KyPfxOtherTestPattern", "BaseType": "pattern",
                      "ChildNodes": {"Emit": {"Type": "KyPfxTestEmit", "BaseType": "process"},
                                     "Trace": {"Type": "KyPfxTestTrace", "BaseType": "process"}}},
            "Odd": {"Type": "KyPfxTestPattern", "BaseType": "widget"},
            "NoType": {"BaseType": 5}}},
    "a": {"Type": "KyPfxGroup", "BaseType": "group"},
    "B": {"Type": "KyPfxSystem", "BaseType": "system"}
  }
})";

// EXPECT is used because gtest's fatal ASSERT works only in functions returning void. After a
// parse failure the test goes on with whatever the document holds.
KyJsonContainer pfxNodeJson(const char* text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    EXPECT_TRUE(reader.loadFromString(doc, text));
    return doc;
}

// Returns the names in the order the node iterates its children, so comparing the result checks
// the order as well as the set. On the way it checks that the key and the child's own name agree.
std::vector<std::string> pfxChildNames(const KyPfxNode& node) {
    std::vector<std::string> names;
    for (const auto& [name, child] : node.getChildren()) {
        names.push_back(name);
        EXPECT_EQ(child->getName(), name);
    }
    return names;
}

// Checks the tree of kPfxNodeTree as it must load, whichever form it came from.
void expectPfxNodeTree(const KyPfxNode& root) {
    // Children come out sorted by character code, not in the order of the document: capitals come
    // before small letters, so "B" precedes "a".
    EXPECT_EQ(pfxChildNames(root), (std::vector<std::string>{"B", "a", "b"}));
    const KyPfxNode* b = root.findChild("b");
    // A failed ASSERT leaves this helper but not the test that called it, which goes on to release
    // its nodes.
    ASSERT_NE(b, nullptr);
    ASSERT_TRUE(b->isA<KyPfxSystem>());
    EXPECT_FLOAT_EQ(static_cast<const KyPfxSystem*>(b)->getDuration(), 2.5f);
    // The unregistered pattern class and the unknown kinds are gone; their
    // siblings stay.
    EXPECT_EQ(pfxChildNames(*b), (std::vector<std::string>{"Other", "Quads"}));
    const auto* quads = static_cast<const KyPfxPattern*>(b->findChild("Quads"));
    ASSERT_NE(quads, nullptr);
    // Comparing the address of the type record pins the exact class; a test by kind would also
    // accept a derived one.
    EXPECT_EQ(quads->getTypeRecord(), &KyPfxTestPattern::kTypeRecord);
    EXPECT_EQ(quads->getMaxParticleCount(), 7);
    EXPECT_EQ(quads->getSpace(), KyPfxPattern::kObject);
    EXPECT_FLOAT_EQ(quads->getStartDelay(), 0.5f);
    EXPECT_EQ(pfxChildNames(*quads), (std::vector<std::string>{"Emit", "Trace"}));
    const auto* emit = static_cast<const KyPfxTestEmit*>(quads->findChild("Emit"));
    ASSERT_NE(emit, nullptr);
    EXPECT_EQ(emit->perTick, 3);
    // The emitter is registered for KyPfxTestPattern only.
    EXPECT_EQ(pfxChildNames(*b->findChild("Other")), (std::vector<std::string>{"Trace"}));
    // A group without "ChildNodes" loads as a node with no children and is not dropped.
    EXPECT_TRUE(root.findChild("a")->getChildren().empty());
}
}  // namespace

TEST(KyPfxNode, JsonAndBakedTreesLoadAlike) {
    KyPfxRegistry registry;
    // Has to come before any load: classes are looked up in the registry by name, and a child
    // whose class is not found there is left out.
    registerPfxTestClasses(registry);
    const KyJsonContainer doc = pfxNodeJson(kPfxNodeTree);

    // Nodes are counted by reference. The one from new belongs to the test and is given back with
    // removeRef, never with delete.
    KyPfxGroup* fromJson = new KyPfxGroup();
    fromJson->load(doc, registry);
    expectPfxNodeTree(*fromJson);
    fromJson->removeRef();

    // The same document converted to the baked form. It is a named local so that it is still alive
    // while load reads from its root.
    const KyFastContainerData baked(doc);
    KyPfxGroup* fromBaked = new KyPfxGroup();
    fromBaked->load(baked.getRoot(), registry);
    expectPfxNodeTree(*fromBaked);
    fromBaked->removeRef();
}

TEST(KyPfxNode, SaveAndReloadKeepClassesNamesAndNonDefaultValues) {
    KyPfxRegistry registry;
    registerPfxTestClasses(registry);
    KyPfxGroup* first = new KyPfxGroup();
    first->load(pfxNodeJson(kPfxNodeTree), registry);
    KyJsonContainer saved;
    first->save(saved);

    const KyJsonContainer& b = saved["ChildNodes"]["b"];
    EXPECT_STREQ(b["BaseType"].asCString(), "system");
    const KyJsonContainer& quads = b["ChildNodes"]["Quads"];
    EXPECT_STREQ(quads["Type"].asCString(), "KyPfxTestPattern");
    EXPECT_STREQ(quads["BaseType"].asCString(), "pattern");
    // 7 differs from the default and so must be written. The checks further down cover the
    // opposite case, where a value equal to its default is left out.
    EXPECT_TRUE(quads["Properties"].hasMember("Max Particle Count"));
    const KyJsonContainer& trace = quads["ChildNodes"]["Trace"];
    EXPECT_STREQ(trace["BaseType"].asCString(), "process");
    // Leaves write no "ChildNodes"; a group, which has no properties, no
    // "Properties"; defaults are not written.
    EXPECT_FALSE(trace.hasMember("ChildNodes"));
    EXPECT_FALSE(saved["ChildNodes"]["a"].hasMember("ChildNodes"));
    EXPECT_FALSE(saved["ChildNodes"]["a"].hasMember("Properties"));
    EXPECT_FALSE(saved.hasMember("Properties"));
    // "Emit" sets "Per Tick" and nothing else, so its lifespan still has the default and must not
    // appear.
    EXPECT_FALSE(quads["ChildNodes"]["Emit"]["Properties"].hasMember("Lifespan"));
    EXPECT_FALSE(saved["ChildNodes"]["B"]["Properties"].hasMember("Duration"));

    KyPfxGroup* second = new KyPfxGroup();
    second->load(saved, registry);
    // The saved form must give the same tree as the original text. The entries dropped by the
    // first load are not in it, so this also shows that nothing else was lost with them.
    expectPfxNodeTree(*second);
    // Comparing two saves catches what the tree check does not look at: a property that changed on
    // the way through save and load would make the second text differ from the first.
    KyJsonContainer savedAgain;
    second->save(savedAgain);
    // gtest evaluates the streamed message only on failure, so the lambda writes out both
    // documents just when they are needed for comparison.
    EXPECT_EQ(saved, savedAgain) << [&] {
        std::string a, c;
        KyJsonWriter().saveToString(saved, a);
        KyJsonWriter().saveToString(savedAgain, c);
        return a + "\n----\n" + c;
    }();
    first->removeRef();
    second->removeRef();
}
