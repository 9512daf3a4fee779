/*
 * Drives a water manager through a configuration parsed from JSON. The config must be filled
 * before the manager's init, which reads the declared values from it; later changes are expected
 * in the manager's fields after notifyChanges, until release cuts the link.
 */
#include "KyConfigManager.h"
#include "KyJsonReader.h"
#include "KyScopedComponent.h"
#include "KyWater.h"

#include <gtest/gtest.h>

// Declared keys are copied and followed; missing ones keep their defaults.
TEST(KyWaterSettings, CopiesDeclaredKeysAndDefaultsMissingOnes) {
    const char* data = R"({"Parameters": [
        {"Name": "Water/Detail", "Type": "Float", "Default": 0.5},
        {"Name": "Water/Wakes", "Type": "Bool", "Default": false}
    ]})";
    KyJsonContainer json;
    KyJsonReader reader;
    ASSERT_TRUE(reader.loadFromString(json, data)) << reader.getErrorText();
    KyScopedComponent<KyConfigManager> cm;
    cm.create();
    ASSERT_TRUE(cm->initFromData(json, ""));
    KyWater* water = KyWater::create();
    ASSERT_TRUE(water->init(false));
    EXPECT_FLOAT_EQ(water->detail, 0.5f);
    EXPECT_FALSE(water->wakes);
    EXPECT_TRUE(water->reflection);
    EXPECT_TRUE(water->refraction);
    EXPECT_TRUE(water->normalMap);
    cm->setFloat("Water/Detail", 0.25f);
    cm->setBool("Water/Wakes", true);
    cm->notifyChanges();
    EXPECT_FLOAT_EQ(water->detail, 0.25f);
    EXPECT_TRUE(water->wakes);
    water->release();
    cm->setFloat("Water/Detail", 1.0f);
    cm->notifyChanges();  // handlers are gone after release
    // The config holds 1.0 by now, so a field still at 0.25 shows that the notification no longer
    // reaches the released manager.
    EXPECT_FLOAT_EQ(water->detail, 0.25f);
    water->resetInstance();
    delete water;
}
