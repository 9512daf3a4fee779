#pragma once
// How the boats are seen until the boat manager shows each player's camera
// in its viewport: installs the physics ragdoll for the models, the boat
// camera's projection (the game's vertical field of view and viewport 0's
// aspect) and the drivers' questions about cinematics and the tutorial;
// and, in "Viewports", copies the followed boat's camera into viewport 0.
// The racer of the first local human boat asks to be followed. Main thread.
class KyBoatEntity;

class KyAppBoatView {
public:
    static void install();
    static void uninstall();

    // Viewport 0 shows this boat's camera from the next "Viewports" on; the
    // same boat again changes nothing, another one waits its turn.
    static void follow(KyBoatEntity* boat);
    // Stops following it; another boat is not picked up.
    static void unfollow(KyBoatEntity* boat);
    static KyBoatEntity* getFollowed();

    // "Viewports": viewport 0 takes the followed boat's camera.
    void tickViewports(float dt);
};
