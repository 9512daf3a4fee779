#pragma once
// The glow of a floating object (a lantern, a slalom buoy): one cheap
// corona (visible without occlusion rays) placed in the owner's frame at
// "Corona Offset Model" and moved "Corona Offset Eye" metres along the line
// from the eye through it (away from the eye when positive). The owner
// registers the properties, loads the texture after load, draws from its
// draw callback and tests the visibility once a frame. Main thread.
#include "KyCorona.h"
#include "KyMatrix.h"
#include "KyVector3.h"

#include <string>

class KyProperties;
struct KyGfxDrawParams;

class KyBuoyGlow {
public:
    KyBuoyGlow() { corona.cheap = true; }

    // "Corona Texture" to "Corona Offset Eye", in the order the data shows them.
    void addProperties(KyProperties& properties);
    void loadTexture() { corona.loadTexture(texture); }
    // Where the glow of an owner at `world` is drawn for an eye at `eye`.
    KyVector3 position(const KyMatrix& world, const KyVector3& eye) const;
    // Queues the sprite with the owner's orientation at position().
    void draw(const KyMatrix& world, const KyGfxDrawParams& params);
    void testVisibility(const KyMatrix& world) { corona.testVisibility(world.transformPoint(offsetModel)); }

    KyCorona corona;
    std::string texture;
    KyVector3 offsetModel;
    float offsetEye = 0.0f;
};
