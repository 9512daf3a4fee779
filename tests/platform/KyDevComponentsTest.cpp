// The development components: the host connection prepares messages that
// nothing sends, host keys reach the keyboard, and the registration points
// accept registrations and answer "nothing here".
#include "KyDevCommListener.h"
#include "KyDevConfig.h"
#include "KyDevHostComm.h"
#include "KyDevMenu.h"
#include "KyDevStat.h"
#include "KySdlKeyboard.h"
#include "KyTelemetryServerImpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {
// A host key message: the key big-endian, the down flag in machine order.
void keyMessage(uint8_t (&out)[8], int32_t key, int32_t down) {
    // Shifting the unsigned form keeps negative keys well defined: -1 gives four bytes of 0xff,
    // while 80 gives 0, 0, 0, 80.
    const uint32_t k = uint32_t(key);
    out[0] = uint8_t(k >> 24);
    out[1] = uint8_t(k >> 16);
    out[2] = uint8_t(k >> 8);
    out[3] = uint8_t(k);
    std::memcpy(out + 4, &down, sizeof(down));
}
}  // namespace

TEST(DevHostComm, EachMessageStartsAfreshAndTheKeyboardGetsAHostListenerOnlyWithIt) {
    {
        KySdlKeyboard keyboard;
        ASSERT_TRUE(keyboard.init());
        EXPECT_EQ(keyboard.getDevListener(), nullptr) << "no host: no development key listener";
        keyboard.release();
    }
    // This time the host comes up before the keyboard does, and after its init the keyboard has a
    // listener.
    KyDevHostComm* host = KyDevHostComm::create();
    ASSERT_TRUE(host->init("devhost:4000"));
    KyBinaryDataWriter first = host->beginMessage("asset");
    first.writeString("bake");
    // Starts over in the same outgoing buffer, so nothing of "bake" may be left in it.
    KyBinaryDataWriter second = host->beginMessage("asset");
    second.writeString("x");
    // Strings are written with their terminating zero: five letters, a zero, "x" and a zero make 8
    // bytes. Both sides are built with an explicit length, because a plain C string would end at
    // the first zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(host->getOutgoing().data()), size_t(host->getOutgoing().size())),
              std::string("asset\0x\0", 8));
    EXPECT_EQ(host->getIncoming().size(), 0);

    KySdlKeyboard keyboard;
    ASSERT_TRUE(keyboard.init());
    KyDevCommListener* listener = keyboard.getDevListener();
    ASSERT_NE(listener, nullptr);
    uint8_t message[8];
    const int32_t w = KyKeyboard::findKey("W");
    keyMessage(message, w, 1);
    EXPECT_TRUE(listener->onMessage(message, 8));
    // The message only hands the key over; the state is read after a tick, for the press and for
    // the release alike.
    keyboard.tick(0.0f);
    EXPECT_TRUE(keyboard.isKeyDown(w));
    keyMessage(message, w, 0);
    EXPECT_TRUE(listener->onMessage(message, 8));
    keyboard.tick(0.0f);
    EXPECT_FALSE(keyboard.isKeyDown(w));

    struct Case {
        int32_t key;
        int32_t size;
    };
    // 81 is one past the last key. 0x01000000 is key 1 with its bytes reversed, which a reader
    // using the wrong byte order would accept. The last case has a valid key, so its size of 7
    // alone must cause the refusal.
    for (const Case& c : {Case{81, 8}, Case{-1, 8}, Case{0x01000000, 8}, Case{w, 7}}) {
        keyMessage(message, c.key, 1);
        EXPECT_FALSE(listener->onMessage(message, c.size)) << c.key << " " << c.size;
    }
    keyMessage(message, KyKeyboard::findKey("F12"), 1);
    EXPECT_TRUE(listener->onMessage(message, 8)) << "key 80 is the last one taken";
    // The keyboard lets go before the host it got its listener from is deleted.
    keyboard.release();
    host->resetInstance();
    delete host;
}

TEST(DevComponents, RegistrationsAreAcceptedAndNothingIsOverriddenOrShown) {
    KyDevConfig config;
    EXPECT_TRUE(config.init());
    EXPECT_EQ(config.getLanguage(), nullptr);
    // Starts as true so that a call which wrote false while reporting no override would be
    // noticed.
    bool on = true;
    EXPECT_FALSE(config.getVibrationOverride(on));
    EXPECT_FALSE(config.getKeyboardOverride(on));
    EXPECT_TRUE(on);

    KyDevMenu menu;
    bool flag = false;
    // 2 is not among the listed values 0 and 1, so a registration that forced the variable into
    // the list would show.
    int32_t choice = 2;
    const KyDevMenu::Choice choices[] = {{"A", 0}, {"B", 1}, {nullptr, 0}};
    menu.addBool("GfxComposer/Show Shadow Maps", flag);
    menu.addIntChoice("Audio/Force Reverb", choice, choices);
    EXPECT_FALSE(flag);
    EXPECT_EQ(choice, 2) << "bound values keep theirs";

    KyDevStat stat;
    stat.addPage("Audio", 10, 10, 80, 80);
    EXPECT_FALSE(stat.isCurrentPage("Audio"));
    EXPECT_EQ(stat.getCurrentPage(), nullptr);

    KyTelemetryServerImpl* telemetry = KyTelemetryServerImpl::create();
    // create has already registered the object, before init, and the base class hands out the same
    // pointer.
    EXPECT_EQ(KyTelemetryServer::instance(), telemetry);
    EXPECT_TRUE(telemetry->init());
    EXPECT_STREQ(telemetry->getComponentName(), "KyTelemetryServerImpl");
    // Unregistering comes before the delete, so instance() never returns a destroyed object.
    telemetry->resetInstance();
    delete telemetry;
    EXPECT_EQ(KyTelemetryServer::instance(), nullptr);
}
