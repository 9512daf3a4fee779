// The keyboard's key names, its queue applied once per tick (one change
// per key, so quick taps each hold their key for a tick), and listeners
// that queue keys themselves or are fed from another thread.
#include "KyKeyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {
struct Recorder final : KyKeyboard::Callback {
    void onKeyPressed(int32_t key) override {
        log.push_back("+" + std::to_string(key));
        if (onPress) onPress(key);
    }
    void onKeyReleased(int32_t key) override { log.push_back("-" + std::to_string(key)); }
    std::vector<std::string> log;
    std::function<void(int32_t)> onPress;
};
}  // namespace

TEST(Keyboard, KeyNamesAndIndices) {
    struct Case {
        const char* name;
        int32_t key;
    };
    const Case cases[] = {{"NONE", 0},  {"0", 1},         {"9", 10},       {"A", 11},          {"Z", 36},
                          {"ENTER", 38}, {"SPACE", 39},   {"PLUS", 44},    {"LEFT BRACKET", 50}, {"CENTER", 56},
                          {"SHIFT", 57}, {"ALT", 58},     {"NEXT", 68},    {"F1", 69},         {"F12", 80}};
    for (const Case& c : cases) {
        EXPECT_EQ(KyKeyboard::findKey(c.name), c.key) << c.name;
        EXPECT_STREQ(KyKeyboard::getKeyName(c.key), c.name) << c.key;
    }
    for (const char* unknown : {"enter", "Enter", "F13", "", " SPACE", "LEFTBRACKET"})
        EXPECT_EQ(KyKeyboard::findKey(unknown), 0) << unknown;
    EXPECT_EQ(KyKeyboard::findKey(nullptr), 0);
    EXPECT_STREQ(KyKeyboard::getKeyName(81), "");
    EXPECT_STREQ(KyKeyboard::getKeyName(-1), "");
    // Every name leads back to its own index.
    for (int32_t k = 0; k < KyKeyboard::kKeyCount; ++k)
        EXPECT_EQ(KyKeyboard::findKey(KyKeyboard::getKeyName(k)), k);
}

TEST(Keyboard, QueuedKeysApplyAtTheTickInArrivalOrder) {
    KyKeyboard keyboard;
    Recorder r;
    keyboard.addCallback(&r, false);
    keyboard.keyDown(38);
    keyboard.keyDown(11);
    keyboard.keyDown(0);   // "NONE" never goes down
    keyboard.keyDown(81);  // no such key
    keyboard.keyUp(-3);
    EXPECT_TRUE(r.log.empty());
    EXPECT_FALSE(keyboard.isKeyDown(11));
    keyboard.tick(0.016f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"+38", "+11"}));
    EXPECT_TRUE(keyboard.isKeyDown(38));
    EXPECT_TRUE(keyboard.isKeyDown(11));
    keyboard.tick(0.016f);
    EXPECT_EQ(r.log.size(), 2u);
}

// Whoever reads the key state once a tick (the input channels) sees a tap
// that went down and up between two ticks, and each of several quick taps.
TEST(Keyboard, APressAndReleaseWithinOneFrameIsOnePressAndOneRelease) {
    KyKeyboard keyboard;
    Recorder r;
    keyboard.addCallback(&r, false);
    keyboard.keyDown(52);
    keyboard.keyUp(52);
    keyboard.keyDown(53);  // another key's change is not held back
    keyboard.tick(0.016f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"+52", "+53"}));
    EXPECT_TRUE(keyboard.isKeyDown(52));
    keyboard.tick(0.016f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"+52", "+53", "-52"}));
    EXPECT_FALSE(keyboard.isKeyDown(52));
    EXPECT_TRUE(keyboard.isKeyDown(53));

    // Two taps queued between two ticks, a third after the first tick: each
    // is down for one tick and up for the next, in arrival order.
    r.log.clear();
    keyboard.keyDown(54);
    keyboard.keyUp(54);
    keyboard.keyDown(54);
    keyboard.keyUp(54);
    std::string seen;
    for (int t = 0; t < 6; ++t) {
        if (t == 1) {
            keyboard.keyDown(54);
            keyboard.keyUp(54);
        }
        keyboard.tick(0.016f);
        seen += keyboard.isKeyDown(54) ? '1' : '0';
    }
    EXPECT_EQ(seen, "101010");
    EXPECT_EQ(r.log, (std::vector<std::string>{"+54", "-54", "+54", "-54", "+54", "-54"}));
}

TEST(Keyboard, ListenersAndPriorities) {
    KyKeyboard keyboard;
    Recorder a, dev;
    keyboard.addCallback(&dev, true);  // development-only listeners are not taken
    EXPECT_FALSE(keyboard.hasCallback(&dev));
    keyboard.addCallback(&a, false);
    EXPECT_TRUE(keyboard.hasCallback(&a));
    keyboard.removeCallback(&a);
    EXPECT_FALSE(keyboard.hasCallback(&a));
    EXPECT_EQ(keyboard.getTopPriority(), 0u);
    keyboard.removeCallback(&a);  // not there: nothing happens
    keyboard.deliverKeyPressed(12);
    EXPECT_TRUE(a.log.empty());
    EXPECT_TRUE(dev.log.empty());
}

TEST(Keyboard, ListenerThatQueuesAKeyDoesNotBlockAndItsKeyWaitsForTheNextTick) {
    KyKeyboard keyboard;
    Recorder r;
    r.onPress = [&](int32_t key) { keyboard.keyUp(key); };
    keyboard.addCallback(&r, false);
    keyboard.keyDown(20);
    keyboard.tick(0.016f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"+20"}));
    EXPECT_TRUE(keyboard.isKeyDown(20));
    keyboard.tick(0.016f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"+20", "-20"}));
    EXPECT_FALSE(keyboard.isKeyDown(20));
}

TEST(Keyboard, KeysFromAnotherThreadAllArriveInOrder) {
    KyKeyboard keyboard;
    Recorder r;
    keyboard.addCallback(&r, false);
    constexpr int kPairs = 2000;
    std::thread poster([&] {
        for (int i = 0; i < kPairs; ++i) {
            keyboard.keyDown(1 + i % 80);
            keyboard.keyUp(1 + i % 80);
        }
    });
    for (int i = 0; i < 50; ++i) keyboard.tick(0.0f);
    poster.join();
    // A key changes once a tick: the rest arrive over further ticks.
    for (int i = 0; i < 2 * kPairs && r.log.size() < size_t(2 * kPairs); ++i) keyboard.tick(0.0f);
    ASSERT_EQ(r.log.size(), size_t(2 * kPairs));
    // Each key's changes come in order, a press and then its release.
    std::vector<std::string> perKey[KyKeyboard::kKeyCount];
    for (const std::string& e : r.log) perKey[std::stoi(e.substr(1))].push_back(e.substr(0, 1));
    for (int32_t k = 1; k < KyKeyboard::kKeyCount; ++k) {
        ASSERT_EQ(perKey[k].size(), size_t(2 * kPairs / 80)) << k;
        for (size_t i = 0; i < perKey[k].size(); ++i) EXPECT_EQ(perKey[k][i], i % 2 ? "-" : "+") << k;
    }
    for (int32_t k = 0; k < KyKeyboard::kKeyCount; ++k) EXPECT_FALSE(keyboard.isKeyDown(k));
}
