/*
 * Checks properties, each of which ties a name to a variable that lives elsewhere. A property
 * takes the variable's value at construction as its default, loads from baked data or JSON with
 * unit conversion where needed, and saves a value only when it differs from that default. Some
 * tests add a watcher that is told of changes. Properties are reference counted: a test that
 * creates one alone releases it with removeRef(), while a KyProperties list releases those added
 * to it.
 */
#include "KyAngleProperty.h"
#include "KyBasicProperty.h"
#include "KyFastContainerData.h"
#include "KyJsonContainer.h"
#include "KyPercentageProperty.h"
#include "KyProperties.h"
#include "KyRotation3dProperty.h"
#include "KyWeakRef.h"

#include "KyEntityTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {
using KyFloatProperty = KyBasicProperty<float, KyProperty::kFloat>;
using KyIntProperty = KyBasicProperty<int, KyProperty::kInt>;

// Counts how often a watcher was called.
struct Owner {
    void changed() { ++calls; }
    int calls = 0;
};
}  // namespace

TEST(KyAngleProperty, DegreesInDataRadiansInMemory) {
    float member = 0.0f;
    KyAngleProperty* p = new KyAngleProperty("Angle", member);
    // The temporary baked document lives until the end of this statement, so its root is good for
    // this call alone.
    p->load(KyBakedJson(R"({"Angle": 180})").root());
    EXPECT_EQ(member, 3.1415927f);
    EXPECT_EQ(p->getLoadedValue(), member);
    KyJsonContainer saved;
    p->save(saved);
    EXPECT_EQ(saved["Angle"].getType(), KyJsonContainer::kFloat);
    EXPECT_EQ(saved["Angle"].asFloat(), 180.0f);

    // Brings the member back to 0, the default taken at construction, so the save that follows
    // writes no "Angle".
    p->load(KyBakedJson(R"({"Angle": 0})").root());
    KyJsonContainer none;
    p->save(none);
    EXPECT_FALSE(none.hasMember("Angle"));
    p->removeRef();
}

TEST(KyPercentageProperty, PercentInDataFractionInMemory) {
    float member = 0.0f;
    KyPercentageProperty* p = new KyPercentageProperty("Amount", member);
    // The data holds an integer, which a float property accepts: 50 / 100 gives 0.5.
    p->load(KyBakedJson(R"({"Amount": 50})").root());
    EXPECT_FLOAT_EQ(member, 0.5f);
    KyJsonContainer json = parseJson(R"({"Amount": 25.0})");
    p->loadJson(json);
    EXPECT_FLOAT_EQ(member, 0.25f);
    KyJsonContainer saved;
    // Writes the bare value into the container, not under the name "Amount". It is the 0 from
    // construction, not the 0.25 just loaded.
    p->writeDefault(saved);
    EXPECT_EQ(saved.asFloat(), 0.0f);
    p->removeRef();
}

TEST(KyRotation3dProperty, ConvertsEachAxis) {
    KyVector3 member;
    KyRotation3dProperty* p = new KyRotation3dProperty("Rotation", member);
    p->load(KyBakedJson(R"({"Rotation": {"X": 90, "Y": -180, "Z": 45}})").root());
    EXPECT_FLOAT_EQ(member.x, 1.5707964f);
    // The angle is converted but not wrapped: -180 stays -pi and does not become +pi.
    EXPECT_FLOAT_EQ(member.y, -3.1415927f);
    EXPECT_FLOAT_EQ(member.z, 0.7853982f);
    KyJsonContainer saved;
    p->save(saved);
    EXPECT_FLOAT_EQ(saved["Rotation"]["Y"].asFloat(), -180.0f);
    p->removeRef();
}

TEST(KyBasicProperty, NaNComparesEqual) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // NaN against a NaN default, and NaN against a numeric default: not saved.
    for (float def : {nan, 2.0f}) {
        float member = def;
        KyFloatProperty* p = new KyFloatProperty("F", member);
        // Set after construction, so `def` stays the default. NaN is unequal even to itself under
        // plain comparison, so a simple test for a difference would save it each time.
        member = nan;
        KyJsonContainer saved;
        p->save(saved);
        EXPECT_FALSE(saved.hasMember("F")) << def;
        p->removeRef();
    }
    // A NaN in data does not differ from the member either: the member stays.
    float member = 4.0f;
    KyFloatProperty* p = new KyFloatProperty("F", member);
    KyJsonContainer v;
    v.putValue(nan);
    p->setValue(v, false);
    EXPECT_EQ(member, 4.0f);
    p->removeRef();
}

TEST(KyBasicProperty, MissingMemberOrObjectRestoresTheDefault) {
    int member = 7;
    KyIntProperty* p = new KyIntProperty("Count", member);
    // Moved away from the default of 7, here and before the next loads, so that each check shows
    // the load really wrote.
    member = 99;
    p->load(KyBakedJson(R"({"Other": 1})").root());
    EXPECT_EQ(member, 7);
    member = 99;
    p->load(KyFastContainer::null);
    EXPECT_EQ(member, 7);
    member = 99;
    p->loadJson(parseJson(R"({"Count": "text"})"));  // wrong kind
    EXPECT_EQ(member, 7);
    p->loadJson(parseJson(R"({"Count": 12})"));
    EXPECT_EQ(member, 12);
    p->removeRef();
}

TEST(KyBasicProperty, ValueKindsRoundTripAndSaveOnlyChanges) {
    KyColor color(1, 2, 3, 4);
    KyVector2 v2(1, 2);
    KyVector3 v3(1, 2, 3);
    KyRect rect(0, 0, 1, 1);
    bool flag = false;
    // Declared after the variables its properties refer to, so it is destroyed before them.
    KyProperties list;
    list.add(new KyBasicProperty<KyColor, KyProperty::kColor>("C", color));
    list.add(new KyBasicProperty<KyVector2, KyProperty::kVector2>("V2", v2));
    list.add(new KyBasicProperty<KyVector3, KyProperty::kVector3>("V3", v3));
    list.add(new KyBasicProperty<KyRect, KyProperty::kRect>("R", rect));
    list.add(new KyBasicProperty<bool, KyProperty::kBool>("B", flag));

    // Each type has its own rule for gaps: the color lacks "A" and is still read, while the vector
    // with just "X" is skipped as a whole and goes by its default (1, 2).
    list.load(KyBakedJson(R"({"C": {"R": 10, "G": 20, "B": 30}, "V3": {"X": 4, "Y": 5, "Z": 6},
                        "R": {"X": 0.5, "Y": 0.5, "W": 2, "H": 3}, "B": true,
                        "V2": {"X": 9}})")
                  .root());
    EXPECT_EQ(color, KyColor(10, 20, 30, 255));  // "A" missing reads 255 from baked data
    EXPECT_EQ(v2, KyVector2(1, 2));               // partial vector: not read
    EXPECT_EQ(v3, KyVector3(4, 5, 6));
    EXPECT_EQ(rect, KyRect(0.5f, 0.5f, 2, 3));
    EXPECT_TRUE(flag);

    KyJsonContainer saved;
    list.save(saved);
    EXPECT_FALSE(saved.hasMember("V2"));
    EXPECT_EQ(saved["C"]["A"].asInt(), 255);
    EXPECT_EQ(saved["V3"]["Z"].asFloat(), 6.0f);
    EXPECT_EQ(saved["R"]["H"].asFloat(), 3.0f);
    EXPECT_TRUE(saved["B"].asBool());

    // Reloading what was saved gives the same values.
    const KyColor c0 = color;
    const KyVector3 v0 = v3;
    // Puts the defaults back first, so the matching values below must come from the reload and not
    // be left over.
    list.load(KyFastContainer::null);
    EXPECT_EQ(v3, KyVector3(1, 2, 3));
    list.load(KyFastContainerData(saved).getRoot());
    EXPECT_EQ(color, c0);
    EXPECT_EQ(v3, v0);
}

TEST(KyBasicProperty, VectorMemberKeepsItsFourthLane) {
    KyVector3 member(0, 0, 0);
    member.pad = 1.0f;  // a matrix row's w
    auto* p = new KyBasicProperty<KyVector3, KyProperty::kVector3>("P", member);
    // The load has to write x, y and z one by one; copying a whole vector over the member would
    // replace the fourth lane.
    p->load(KyBakedJson(R"({"P": {"X": 1, "Y": 2, "Z": 3}})").root());
    EXPECT_EQ(member, KyVector3(1, 2, 3));
    EXPECT_EQ(member.pad, 1.0f);
    p->removeRef();
}

TEST(KyProperty, WatcherOnlyWithTheNotifyFlagSetFirst) {
    Owner owner;
    float member = 1.0f;
    KyFloatProperty* p = new KyFloatProperty("F", member);
    // Ignored, because `notify` is still false at this moment. Setting the flag later does not
    // bring this watcher back, so it is passed in again below.
    p->setWatcher(&owner, &Owner::changed);
    EXPECT_FALSE(p->hasWatcher());
    p->load(KyBakedJson(R"({"F": 5})").root());
    EXPECT_EQ(member, 5.0f);
    EXPECT_EQ(owner.calls, 0);

    p->notify = true;
    p->setWatcher(&owner, &Owner::changed);
    EXPECT_TRUE(p->hasWatcher());
    p->load(KyBakedJson(R"({"F": 6})").root());
    EXPECT_EQ(owner.calls, 1);
    p->load(KyBakedJson(R"({"F": 1})").root());  // equals the default: no change
    // The member held 6 before this load, yet no call is made, since a loaded value is compared
    // with the default of 1.
    EXPECT_EQ(owner.calls, 1);

    KyJsonContainer wrong;
    wrong.putValue("text");
    // Text cannot be read as a float, so there is no change and no call, even though the second
    // argument asks for one.
    p->setValue(wrong, true);
    EXPECT_EQ(owner.calls, 1);
    KyJsonContainer seven;
    seven.putValue(7);
    // The second argument decides whether the watcher hears of it: 7 is stored silently, and 8 is
    // stored with a call.
    p->setValue(seven, false);
    EXPECT_EQ(owner.calls, 1);
    EXPECT_EQ(member, 7.0f);
    seven.putValue(8);
    p->setValue(seven, true);
    EXPECT_EQ(owner.calls, 2);
    p->removeRef();
}

TEST(KyProperty, OutsideDriverConvertsAndNotifiesOnChange) {
    Owner owner;
    float member = 0.0f;
    KyAngleProperty* p = new KyAngleProperty("A", member);
    p->notify = true;
    p->setWatcher(&owner, &Owner::changed);
    // Takes the value in data units, so 90 means degrees, and returns whether the member changed.
    // Repeating it returns false and does not call the watcher.
    EXPECT_TRUE(p->setFromData(90.0f));
    EXPECT_FLOAT_EQ(member, 1.5707964f);
    EXPECT_FALSE(p->setFromData(90.0f));
    EXPECT_EQ(owner.calls, 1);
    p->removeRef();
}

TEST(KyProperty, DefaultsAndLoadedValues) {
    int member = 1;
    KyIntProperty* p = new KyIntProperty("I", member);
    p->load(KyBakedJson(R"({"I": 5})").root());
    member = 9;
    // Goes back to the last loaded value, 5, and not to the default of 1.
    p->restoreLoadedValue();
    EXPECT_EQ(member, 5);
    // Makes the current 5 the new default, so the save finds no difference and writes nothing.
    p->captureDefault();
    KyJsonContainer saved;
    p->save(saved);
    EXPECT_FALSE(saved.hasMember("I"));
    member = 6;
    // Records the current 6 as if it had been loaded, which is what the later restore brings back.
    p->storeLoadedValue();
    member = 0;
    p->restoreLoadedValue();
    EXPECT_EQ(member, 6);
    p->removeRef();
}

TEST(KyProperties, FirstOfTwoNamesWinsAndOwnerReleasesOnce) {
    int a = 1, b = 2;
    auto list = std::make_unique<KyProperties>();
    KyProperty* first = list->add(new KyIntProperty("Same", a));
    // A repeated name is accepted and kept in the list, but find() stops at the first one.
    list->add(new KyIntProperty("Same", b));
    EXPECT_EQ(list->find("Same"), first);
    EXPECT_EQ(list->find("Nope"), nullptr);

    first->addRef();  // held elsewhere too
    // Weak references see whether an object is still alive without keeping it so.
    KyWeakRef<KyProperty> firstRef(first), secondRef((*list)[1]);
    // The list gives up one reference to each property: the second is destroyed, while the first
    // drops from two to one and survives until the removeRef() below.
    list.reset();
    EXPECT_EQ(secondRef.get(), nullptr);
    EXPECT_EQ(firstRef.get(), first);
    EXPECT_EQ(first->refCount, 1);
    first->removeRef();
    EXPECT_EQ(firstRef.get(), nullptr);
}
