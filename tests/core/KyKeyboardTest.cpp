// The keyboard's key names, its queue applied once per tick, and listeners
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
    keyboard.keyUp(38);  // pressed and released within one frame
    keyboard.keyDown(11);
    keyboard.keyDown(0);   // "NONE" never goes down
    keyboard.keyDown(81);  // no such key
    keyboard.keyUp(-3);
    EXPECT_TRUE(r.log.empty());
    EXPECT_FALSE(keyboard.isKeyDown(11));
    keyboard.tick(0.016f);
    EXPECT_EQ(r.log, (std::vector<std::string>{"+38", "-38", "+11"}));
    EXPECT_FALSE(keyboard.isKeyDown(38));
    EXPECT_TRUE(keyboard.isKeyDown(11));
    keyboard.tick(0.016f);
    EXPECT_EQ(r.log.size(), 3u);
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
    keyboard.tick(0.0f);
    ASSERT_EQ(r.log.size(), size_t(2 * kPairs));
    for (int i = 0; i < kPairs; ++i) {
        EXPECT_EQ(r.log[size_t(2 * i)], "+" + std::to_string(1 + i % 80));
        EXPECT_EQ(r.log[size_t(2 * i + 1)], "-" + std::to_string(1 + i % 80));
    }
    for (int32_t k = 0; k < KyKeyboard::kKeyCount; ++k) EXPECT_FALSE(keyboard.isKeyDown(k));
}
