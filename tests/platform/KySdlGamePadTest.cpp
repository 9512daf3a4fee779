// Game pads through SDL's own virtual controllers: the connection scan and
// its events, reading and scaling the state, dead zones, and the motors.
#include "KyEventManager.h"
#include "KyEventMap.h"
#include "KyFakeSys.h"
#include "KyScopedComponent.h"
#include "KySdlGamePad.h"
#include "KyTickManager.h"
#include "KyVirtualPad.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
class SdlGamePadTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        tm.create()->init();
        tm->setMaxStep(1.0f / 15.0f);
        em.create()->init();
        events.registerHandler("OnGamePadConnected", [this](const KyParams& p) { record("connected", p); });
        events.registerHandler("OnGamePadDisconnected", [this](const KyParams& p) { record("disconnected", p); });
        pad.create();
    }
    void TearDown() override {
        pad.reset();
        events.unregisterAll();
        em.reset();
        tm.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void record(const char* what, const KyParams& p) {
        KyParams::KyAccessor a(p);
        seen.push_back({what, a.getInt(), elapsed});
    }
    // One frame after dt seconds of real time.
    void frame(double dt) {
        sys.advance(dt);
        elapsed += dt;
        tm->tick();
    }
    KyGamePad::KyController& controller(int i) { return *pad->getController(i); }

    struct Seen {
        std::string what;
        int index;
        double at;
    };
    KyFakeSys sys;
    KyScopedComponent<KyTickManager> tm;
    KyScopedComponent<KyEventManager> em;
    KyEventMap events;
    KyScopedComponent<KySdlGamePad> pad;
    std::vector<Seen> seen;
    double elapsed = 0.0;
};
}  // namespace

TEST_F(SdlGamePadTest, PadsPresentAtInitConnectSilentlyAndLaterOnesWithinASecond) {
    KyVirtualPad first;
    ASSERT_NE(first.joystick, nullptr) << SDL_GetError();
    ASSERT_TRUE(pad->init());
    EXPECT_TRUE(controller(0).connected);
    EXPECT_EQ(controller(0).isGamePad, 1);
    EXPECT_FALSE(controller(1).connected);

    KyVirtualPad second;
    for (int i = 0; i < 20 && seen.empty(); ++i) frame(1.0 / 16.0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "connected");
    EXPECT_EQ(seen[0].index, 1);
    EXPECT_LE(seen[0].at, 1.0);
    EXPECT_TRUE(controller(1).connected);
    for (int i = 2; i < KyGamePad::kControllerCount; ++i) EXPECT_FALSE(controller(i).connected) << i;
    EXPECT_EQ(pad->getController(8), nullptr);
    EXPECT_EQ(pad->getController(-1), nullptr);
}

TEST_F(SdlGamePadTest, UnpluggingClearsAtOnceAndTellsAQuarterSecondLaterEvenWhenPaused) {
    KyVirtualPad device;
    ASSERT_TRUE(pad->init());
    device.button(SDL_CONTROLLER_BUTTON_A, true);
    device.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    frame(1.0 / 16.0);
    ASSERT_NE(controller(0).buttons, 0u);

    tm->setPaused(true);  // game time stands still; the delay runs on real time
    device.unplug();
    frame(1.0 / 16.0);
    EXPECT_FALSE(controller(0).connected);
    EXPECT_EQ(controller(0).buttons, 0u);
    EXPECT_EQ(controller(0).getAxis(5), 0.0f);
    const double unpluggedFrame = elapsed;
    for (int i = 0; i < 10 && seen.empty(); ++i) frame(1.0 / 16.0);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].what, "disconnected");
    EXPECT_EQ(seen[0].index, 0);
    // The delay counts from the start of the frame that noticed the loss.
    EXPECT_DOUBLE_EQ(seen[0].at - (unpluggedFrame - 1.0 / 16.0), 0.25);

    // Plugging in again takes the free record with a fresh connected event.
    KyVirtualPad again;
    for (int i = 0; i < 20 && seen.size() < 2; ++i) frame(1.0 / 16.0);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].what, "connected");
    EXPECT_EQ(seen[1].index, 0);
}

TEST_F(SdlGamePadTest, StateKeepsTheClassicLayoutAndScaling) {
    KyVirtualPad device;
    ASSERT_TRUE(pad->init());
    EXPECT_EQ(pad->findAxis("RIGHT_TRIGGER"), 5);
    EXPECT_EQ(pad->findButton("A"), 12);
    EXPECT_EQ(pad->findButton("???"), 10);
    EXPECT_EQ(pad->findButton("a"), -1);

    device.axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
    device.axis(SDL_CONTROLLER_AXIS_LEFTY, -32768);  // SDL: up is negative
    device.axis(SDL_CONTROLLER_AXIS_RIGHTX, 8689);   // exactly the right stick's dead zone
    device.axis(SDL_CONTROLLER_AXIS_RIGHTY, 16384);  // half way down
    device.trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT, 128);
    device.trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    for (SDL_GameControllerButton b : {SDL_CONTROLLER_BUTTON_DPAD_UP, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                       SDL_CONTROLLER_BUTTON_GUIDE, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_Y})
        device.button(b, true);
    pad->update(1.0f / 60.0f);
    const KyGamePad::KyController& c = controller(0);
    EXPECT_EQ(c.buttons, (1u << 0) | (1u << 9) | (1u << 11) | (1u << 12) | (1u << 15));
    EXPECT_FLOAT_EQ(c.getAxis(0), 1.0f);
    EXPECT_FLOAT_EQ(c.getAxis(1), 1.0f);
    EXPECT_FLOAT_EQ(c.getAxis(2), 0.0f);
    EXPECT_NEAR(c.getAxis(3), -0.357789f, 1e-5f);
    EXPECT_FLOAT_EQ(c.getAxis(4), 1.0f / 255.0f);  // triggers have no dead zone
    EXPECT_FLOAT_EQ(c.getAxis(5), 1.0f);

    pad->enabled = false;  // the window lost the focus
    pad->update(1.0f / 60.0f);
    EXPECT_EQ(c.buttons, 0u);
    for (int a = 0; a < 6; ++a) EXPECT_EQ(c.getAxis(a), 0.0f) << a;
    pad->enabled = true;
    pad->update(1.0f / 60.0f);
    EXPECT_NE(c.buttons, 0u);
}

// A tap a real device reports as a press and a release event between two
// reads: SDL's state never shows it, the read after it does, once.
TEST_F(SdlGamePadTest, AButtonTappedBetweenTwoReadsIsDownForOneRead) {
    KyVirtualPad device;
    KyVirtualPad other;
    ASSERT_TRUE(pad->init());
    const int32_t id = SDL_JoystickInstanceID(device.joystick);
    pad->onButtonEvent(id, SDL_CONTROLLER_BUTTON_A, true);
    pad->onButtonEvent(id, SDL_CONTROLLER_BUTTON_A, false);
    pad->onButtonEvent(id, SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
    pad->onButtonEvent(id, SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
    pad->onButtonEvent(id, SDL_CONTROLLER_BUTTON_MAX, true);  // no such button
    pad->onButtonEvent(-5, SDL_CONTROLLER_BUTTON_B, true);   // no such device
    pad->update(1.0f / 60.0f);
    EXPECT_EQ(controller(0).buttons, (1u << 12) | (1u << 2));
    EXPECT_EQ(controller(1).buttons, 0u) << "the other pad's buttons";
    pad->update(1.0f / 60.0f);
    EXPECT_EQ(controller(0).buttons, 0u);

    // A button held through the reads stays down; its release shows at once.
    device.button(SDL_CONTROLLER_BUTTON_B, true);
    pad->onButtonEvent(id, SDL_CONTROLLER_BUTTON_B, true);
    pad->update(1.0f / 60.0f);
    pad->update(1.0f / 60.0f);
    EXPECT_EQ(controller(0).buttons, 1u << 13);
    device.button(SDL_CONTROLLER_BUTTON_B, false);
    pad->onButtonEvent(id, SDL_CONTROLLER_BUTTON_B, false);
    pad->update(1.0f / 60.0f);
    EXPECT_EQ(controller(0).buttons, 0u);

    // A tap while the game is in the background is not kept for later.
    pad->onButtonEvent(id, SDL_CONTROLLER_BUTTON_Y, true);
    pad->enabled = false;
    pad->update(1.0f / 60.0f);
    pad->enabled = true;
    pad->update(1.0f / 60.0f);
    EXPECT_EQ(controller(0).buttons, 0u);
}

TEST(SdlGamePadDeadZone, ThumbValues) {
    struct Case {
        float in;
        float deadZone;
        float out;
    };
    const float left = KySdlGamePad::kLeftDeadZone, right = KySdlGamePad::kRightDeadZone;
    const Case cases[] = {
        {0.0f, left, 0.0f},          {0.2395f, left, 0.0f},      {-0.2395f, left, 0.0f},
        {left, left, 0.0f},          {0.2396f, left, 9.94e-5f},  {1.0f, left, 1.0f},
        {-1.0f, left, -1.0f},        {left + (1 - left) / 2, left, 0.5597923f},
        {0.2651f, right, 0.0f},      {-0.5f, right, -0.357789f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(KySdlGamePad::applyStickDeadZone(c.in, c.deadZone), c.out, 2e-6f) << c.in;
}

TEST_F(SdlGamePadTest, MotorsTakeTheStrongestRequestAndDecay) {
    KyVirtualPad device;
    ASSERT_TRUE(pad->init());
    auto* c = static_cast<KySdlGamePad::KySdlController*>(pad->getController(0));
    c->vibrate(2, 0.5f);
    EXPECT_FLOAT_EQ(c->lowMotor, 0.7f);
    EXPECT_FLOAT_EQ(c->highMotor, 0.0f);
    c->vibrate(2, 0.1f);  // weaker: no change
    EXPECT_FLOAT_EQ(c->lowMotor, 0.7f);
    c->vibrate(0, 1.0f);
    EXPECT_FLOAT_EQ(c->highMotor, 1.0f);
    c->vibrate(4, 1.0f);  // no such effect
    c->vibrate(-1, 1.0f);

    pad->update(0.1f);  // sends the levels, then the low motor falls 4/s and the high one 1/s
    ASSERT_EQ(device.rumbles.size(), 1u);
    EXPECT_NEAR(device.rumbles[0].low, 0.7 * 65535, 1.0);
    EXPECT_EQ(device.rumbles[0].high, 65535);
    EXPECT_NEAR(c->lowMotor, 0.3f, 1e-6f);
    EXPECT_NEAR(c->highMotor, 0.9f, 1e-6f);

    pad->update(1.0e-8f);  // a frame of no time stops the motors
    ASSERT_EQ(device.rumbles.size(), 2u);
    EXPECT_EQ(device.rumbles[1].low, 0);
    EXPECT_EQ(device.rumbles[1].high, 0);

    pad->update(0.1f);
    pad->enabled = false;  // inactive: stopped, and the levels still decay
    pad->update(0.1f);
    ASSERT_EQ(device.rumbles.size(), 4u);
    EXPECT_EQ(device.rumbles[3].low, 0);
    EXPECT_EQ(device.rumbles[3].high, 0);
    EXPECT_FLOAT_EQ(c->lowMotor, 0.0f);
    EXPECT_NEAR(c->highMotor, 0.7f, 1e-6f);

    pad->enabled = true;
    pad->vibrationEnabled = false;  // nothing sent and no decay
    pad->update(0.1f);
    EXPECT_EQ(device.rumbles.size(), 4u);
    EXPECT_NEAR(c->highMotor, 0.7f, 1e-6f);
}
