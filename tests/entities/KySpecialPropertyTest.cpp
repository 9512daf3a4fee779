/*
 * Checks the property types that go beyond plain values: enums, bit fields, blobs, notify buttons,
 * strings, and names picked from a service or an asset. A test binds a heap-allocated property to
 * a local member, feeds it data through load or setValue, and looks at the member, the saved form
 * and the watcher calls. The member's value at construction serves as the default that a load
 * falls back to. Tests that need assets first set up a KyTestWorld, whose creates and live
 * counters show when an asset is made and let go. A property is given up with removeRef, not
 * delete.
 */
#include "KyAssetProperty.h"
#include "KyAudioEventNameProperty.h"
#include "KyBaseAssetProperty.h"
#include "KyBitFieldProperty.h"
#include "KyBlobProperty.h"
#include "KyDBEntryProperty.h"
#include "KyFontEnumProperty.h"
#include "KyNotifyProperty.h"
#include "KySpreadsheetFieldProperty.h"
#include "KyStaticIntEnumProperty.h"
#include "KyStaticStringEnumProperty.h"
#include "KyStringProperty.h"

#include "KyEntityTestSupport.h"

#include <gtest/gtest.h>

namespace {
// Stands in as the watcher of a property; calls tells how many times the property notified it.
struct SpecialPropertyOwner {
    void changed() { ++calls; }
    int calls = 0;
};

// The entry with the null name ends the table and is no choice itself, so two choices are counted
// here.
const KyStaticIntEnumProperty::Entry kOffOn[] = {{"Off", 0}, {"On", 1}, {nullptr, 0}};

KyJsonContainer text(const char* t) {
    KyJsonContainer c;
    c.putValue(t);
    return c;
}
}  // namespace

TEST(KyStaticIntEnumProperty, NamesInDataIntsInMemory) {
    int member = 0;
    auto* p = new KyStaticIntEnumProperty("Mode", member, kOffOn);
    EXPECT_EQ(p->getType(), KyProperty::kIntEnum);
    EXPECT_EQ(p->getChoiceCount(), 2);

    p->load(KyBakedJson(R"({"Mode": "On"})").root());
    EXPECT_EQ(member, 1);
    KyJsonContainer saved;
    p->save(saved);
    EXPECT_EQ(saved["Mode"].asString(), "On");

    // Set to 1 first, so the 0 afterwards proves that the load wrote the default and did not just
    // leave the member alone.
    member = 1;
    p->load(KyBakedJson(R"({"Mode": "Maybe"})").root());  // unknown in baked data: the default
    EXPECT_EQ(member, 0);
    p->load(KyBakedJson(R"({"Mode": 1})").root());  // not text: the default
    EXPECT_EQ(member, 0);

    // Again starts from 1, since a member already at 0 could not show that the unknown name was
    // written as 0.
    member = 1;
    p->setValue(text("Maybe"), false);  // unknown through setValue: 0
    EXPECT_EQ(member, 0);
    // The number 1 is a valid value of the table, so a member still at 0 shows that setValue goes
    // by the kind of the data and takes only text.
    KyJsonContainer number;
    number.putValue(1);
    p->setValue(number, false);  // another kind changes nothing
    EXPECT_EQ(member, 0);

    // A value without a name is still saved, as empty text, so the key is present in the data with
    // the string type.
    member = 7;  // no choice has 7
    KyJsonContainer seven;
    p->save(seven);
    EXPECT_EQ(seven["Mode"].getType(), KyJsonContainer::kString);
    EXPECT_EQ(seven["Mode"].asString(), "");
    p->removeRef();
}

TEST(KyBitFieldProperty, MaskedBitsOfAWord) {
    // The mask 0x6 covers two bits and only one of them is set. One set bit is enough for get() to
    // be true, and that reading becomes the default.
    uint32_t word = 0x2;
    auto* p = new KyBitFieldProperty("Flag", word, 0x6);
    EXPECT_TRUE(p->get());
    EXPECT_TRUE(p->getDefault());
    p->put(false);
    EXPECT_EQ(word, 0x0u);
    // Writing true sets every bit of the mask, so the word becomes 0x6 and not the 0x2 it started
    // with.
    p->put(true);
    EXPECT_EQ(word, 0x6u);

    // 0x9 has only bits outside the mask 0x6, so loading false leaves it as it is. The later fall
    // back to the default true gives 0x9 | 0x6 = 0xf.
    word = 0x9;  // other bits stay
    p->load(KyBakedJson(R"({"Flag": false})").root());
    EXPECT_EQ(word, 0x9u);
    KyJsonContainer saved;
    p->save(saved);
    EXPECT_FALSE(saved["Flag"].asBool());
    p->load(KyBakedJson(R"({"Flag": 1})").root());  // not a bool: the default
    EXPECT_EQ(word, 0xfu);
    p->removeRef();
}

TEST(KyBlobProperty, AlwaysSavedAndAlwaysNotifies) {
    SpecialPropertyOwner owner;
    KyArray<uint8_t> bytes;
    auto* p = new KyBlobProperty("Data", bytes);
    // Both the notify flag and the watcher are set up before the loads, so that each load can be
    // counted.
    p->notify = true;
    p->setWatcher(&owner, &SpecialPropertyOwner::changed);

    // An empty array is saved as well, as a binary value of length 0.
    KyJsonContainer saved;
    p->save(saved);
    EXPECT_EQ(saved["Data"].getType(), KyJsonContainer::kBinary);
    const uint8_t* data = nullptr;
    // Starts at -1 so that the 0 below must have come from getValue.
    int size = -1;
    EXPECT_TRUE(saved["Data"].getValue(data, size));
    EXPECT_EQ(size, 0);

    KyJsonContainer doc;
    // The length is passed explicitly because the bytes are raw data, not text.
    doc["Data"].putValue("\x01\x02\x03", 3);
    p->load(KyFastContainerData(doc).getRoot());
    ASSERT_EQ(bytes.size(), 3);
    EXPECT_EQ(bytes[2], 3);
    EXPECT_EQ(owner.calls, 1);
    // Data of the wrong kind keeps the three bytes, yet the watcher is called again, so calls goes
    // from 1 to 2. A watcher of a blob can't take a call as proof of new bytes.
    p->load(KyBakedJson(R"({"Data": "not binary"})").root());
    EXPECT_EQ(bytes.size(), 3);
    EXPECT_EQ(owner.calls, 2);
    p->removeRef();
}

TEST(KyNotifyProperty, SavesAndLoadsNothingAndNotifiesOnSet) {
    SpecialPropertyOwner owner;
    auto* p = new KyNotifyProperty("Go");
    p->notify = true;
    p->setWatcher(&owner, &SpecialPropertyOwner::changed);
    KyJsonContainer saved;
    p->save(saved);
    // Save adds no member, so the container is still null and never turned into an object.
    EXPECT_EQ(saved.getType(), KyJsonContainer::kNull);
    p->load(KyBakedJson(R"({"Go": true})").root());
    EXPECT_EQ(owner.calls, 0);
    // The value passed doesn't matter here; only the notify argument decides whether the watcher
    // runs.
    p->setValue(KyJsonContainer::null, false);
    EXPECT_EQ(owner.calls, 0);
    p->setValue(KyJsonContainer::null, true);
    EXPECT_EQ(owner.calls, 1);
    p->removeRef();
}

// Both non-text loads end at "keep", the text the member held when the property was made. The
// second one shows it best, because the member is "new" by then and goes back.
TEST(KyStringProperty, OnlyTextIsAccepted) {
    std::string member = "keep";
    auto* p = new KyStringProperty("Name", member);
    p->load(KyBakedJson(R"({"Name": 5})").root());
    EXPECT_EQ(member, "keep");
    p->load(KyBakedJson(R"({"Name": "new"})").root());
    EXPECT_EQ(member, "new");
    KyJsonContainer saved;
    p->save(saved);
    EXPECT_EQ(saved["Name"].asString(), "new");
    p->loadJson(parseJson(R"({"Name": 1.5})"));
    EXPECT_EQ(member, "keep");
    p->removeRef();
}

// The table only feeds the choice list: a load stores text that isn't in it, and an index past the
// last choice gives empty text.
TEST(KyStaticStringEnumProperty, ChoicesBeforeTheNullEntry) {
    static const char* const kTable[] = {"Low", "High", nullptr};
    std::string member;
    auto* p = new KyStaticStringEnumProperty("Level", member, kTable);
    EXPECT_EQ(p->getChoiceCount(), 2);
    EXPECT_EQ(p->getChoice(1), "High");
    EXPECT_EQ(p->getChoice(2), "");
    p->load(KyBakedJson(R"({"Level": "Other"})").root());  // not checked against the choices
    EXPECT_EQ(member, "Other");
    p->removeRef();
}

TEST(KyNameChoices, FontsAndAudioEventsFromTheirServices) {
    // A name source with two fixed names, used for fonts and audio events alike.
    struct Names : KyNameSourceIF {
        int32_t getNameCount() const override { return 2; }
        const char* getName(int32_t i) const override { return i == 0 ? "Body" : "Title"; }
    } names;
    std::string font, event;
    auto* f = new KyFontEnumProperty("Font", font);
    auto* e = new KyAudioEventNameProperty("Event", event);
    // Without a source the list is empty; a property made earlier sees the names as soon as the
    // source is set.
    EXPECT_EQ(f->getChoiceCount(), 0);
    EXPECT_EQ(e->getType(), KyProperty::kAudioEventName);
    KyFontEnumProperty::setFontNames(&names);
    KyAudioEventNameProperty::setEventNames(&names);
    EXPECT_EQ(f->getChoiceCount(), 2);
    EXPECT_EQ(f->getChoice(1), "Title");
    EXPECT_EQ(e->getChoice(0), "Body");
    // The sources are static and names is a local object, so both are cleared before it goes out
    // of scope.
    KyFontEnumProperty::setFontNames(nullptr);
    KyAudioEventNameProperty::setEventNames(nullptr);
    f->removeRef();
    e->removeRef();
}

TEST(KyAssetProperty, LoadsTheNamedAssetOnEveryNameChange) {
    KyTestWorld world;
    world.assets.list("KyTextureAsset", "Rock");
    world.assets.list("KyTextureAsset", "Sand");
    std::string member;
    auto* p = new KyAssetProperty<KyTextureAsset>("Texture", member);
    EXPECT_EQ(p->getType(), KyProperty::kAssetName);
    EXPECT_EQ(p->getChoiceCount(), 2);
    EXPECT_EQ(p->getChoice(1), "Sand");

    // The name goes from empty to "Rock", and this change of the text is what creates the asset.
    p->load(KyBakedJson(R"({"Texture": "Rock"})").root());
    ASSERT_NE(p->getAsset(), nullptr);
    EXPECT_EQ(p->getAsset()->name, "Rock");
    const KyTextureAsset* first = p->getAsset();
    EXPECT_EQ(world.assets.creates, 1);

    // The load starts from the empty default, so the same name loads anew.
    p->load(KyBakedJson(R"({"Texture": "Rock"})").root());
    // Two creates with one live asset mean that the first was let go when the second was made.
    EXPECT_EQ(world.assets.creates, 2);
    EXPECT_EQ(world.assets.live, 1);
    EXPECT_EQ(p->getAsset()->name, "Rock");
    (void)first;

    // The name doesn't need to exist for the old asset to go: the held one is released and nothing
    // takes its place.
    p->load(KyBakedJson(R"({"Texture": "Nope"})").root());  // not listed
    EXPECT_EQ(p->getAsset(), nullptr);
    EXPECT_EQ(world.assets.live, 0);

    // A load without the member goes back to the empty name, and with it
    // the held asset goes.
    p->load(KyBakedJson(R"({"Texture": "Sand"})").root());
    EXPECT_EQ(world.assets.live, 1);
    p->load(KyFastContainer::null);
    EXPECT_EQ(member, "");
    EXPECT_EQ(p->getAsset(), nullptr);
    EXPECT_EQ(world.assets.live, 0);

    p->load(KyBakedJson(R"({"Texture": "Sand"})").root());
    p->removeRef();  // the destructor releases the held asset
    EXPECT_EQ(world.assets.live, 0);
}

// The asset is loaded on a change of the name. Here the member is "Rock" from the start and the
// data says the same, so no change happens and no asset is created.
TEST(KyAssetProperty, DataEqualToANonEmptyDefaultLoadsNothing) {
    KyTestWorld world;
    world.assets.list("KyStaticModelAsset", "Rock");
    std::string member = "Rock";
    auto* p = new KyBaseAssetProperty("KyStaticModelAsset", "Model", member);
    p->load(KyBakedJson(R"({"Model": "Rock"})").root());
    EXPECT_EQ(p->getAsset(), nullptr);
    EXPECT_EQ(world.assets.creates, 0);
    KyJsonContainer other;
    // Rock2 isn't listed, so this change of the name yields no asset either.
    other.putValue("Rock2");
    p->setValue(other, false);
    EXPECT_EQ(p->getAsset(), nullptr);
    // Restoring the loaded name changes the text back, and the asset follows.
    p->restoreLoadedValue();
    EXPECT_EQ(member, "Rock");
    ASSERT_NE(p->getAsset(), nullptr);
    EXPECT_EQ(world.assets.creates, 1);
    p->removeRef();
}

// No KyTestWorld is made here, so there is no service to ask. The name is stored all the same,
// while the asset stays null and the choice list empty.
TEST(KyAssetProperty, NoServiceNoAsset) {
    std::string member;
    auto* p = new KyBaseAssetProperty("KyTextureAsset", "T", member);
    p->load(KyBakedJson(R"({"T": "Rock"})").root());
    EXPECT_EQ(member, "Rock");
    EXPECT_EQ(p->getAsset(), nullptr);
    EXPECT_EQ(p->getChoiceCount(), 0);
    p->removeRef();
}

// The choices are the top-level members of the database, three here. The property loads the
// database when it is constructed and holds it until it is destroyed, as the live counter shows.
TEST(KyDBEntryProperty, EntryNamesOfTheDatabase) {
    KyTestWorld world;
    world.assets.list("KyDBAsset", "Boats", parseJson(R"({"Zed": 1, "Alpha": 2, "Mid": 3})"));
    std::string member;
    auto* p = new KyDBEntryProperty("Boat", member, "Boats");
    EXPECT_EQ(world.assets.live, 1);
    EXPECT_EQ(p->getChoiceCount(), 3);
    auto* missing = new KyDBEntryProperty("Boat", member, "NoSuchDB");
    EXPECT_EQ(missing->getChoiceCount(), 0);
    EXPECT_EQ(missing->getChoice(0), "");
    p->removeRef();
    missing->removeRef();
    EXPECT_EQ(world.assets.live, 0);
}

// Row 0 is the header that the column name is looked up in, so "Name" gives index 1. Choice i
// reads row i + 1: choice 0 is "Ann", choice 1 finds the number 5, and choice 2 finds a row that
// ends before the column.
TEST(KySpreadsheetFieldProperty, OneColumnBelowTheHeader) {
    KyTestWorld world;
    world.assets.list("KySpreadsheetAsset", "Sheet",
                      parseJson(R"({"Rows": [["Id", "Name"], ["1", "Ann"], ["2", 5], ["3"]]})"));
    world.assets.list("KySpreadsheetAsset", "Empty", parseJson(R"({"Rows": []})"));
    world.assets.list("KySpreadsheetAsset", "NoRows", parseJson(R"({})"));
    std::string member;
    auto* p = new KySpreadsheetFieldProperty("Who", member, "Sheet", "Name");
    EXPECT_EQ(p->getColumnIndex(), 1);
    EXPECT_EQ(p->getChoiceCount(), 3);
    EXPECT_EQ(p->getChoice(0), "Ann");
    EXPECT_EQ(p->getChoice(1), "");  // not text
    EXPECT_EQ(p->getChoice(2), "");  // no such cell
    EXPECT_EQ(p->getChoice(3), "");  // no such row

    // An unknown column doesn't change the count, which comes from the rows: 4 rows less the
    // header are 3. Only the texts are empty.
    auto* noColumn = new KySpreadsheetFieldProperty("Who", member, "Sheet", "Age");
    EXPECT_EQ(noColumn->getColumnIndex(), -1);
    EXPECT_EQ(noColumn->getChoiceCount(), 3);
    EXPECT_EQ(noColumn->getChoice(0), "");

    auto* empty = new KySpreadsheetFieldProperty("Who", member, "Empty", "Name");
    auto* noRows = new KySpreadsheetFieldProperty("Who", member, "NoRows", "Name");
    auto* missing = new KySpreadsheetFieldProperty("Who", member, "Missing", "Name");
    // With no header row the count is -1, not 0, so code that uses the count must cope with a
    // negative one.
    EXPECT_EQ(empty->getChoiceCount(), -1);
    EXPECT_EQ(noRows->getChoiceCount(), -1);
    EXPECT_EQ(missing->getChoiceCount(), -1);
    EXPECT_EQ(missing->getColumnIndex(), -1);
    for (KyProperty* q : {static_cast<KyProperty*>(p), static_cast<KyProperty*>(noColumn),
                          static_cast<KyProperty*>(empty), static_cast<KyProperty*>(noRows),
                          static_cast<KyProperty*>(missing)})
        q->removeRef();
    EXPECT_EQ(world.assets.live, 0);
}
