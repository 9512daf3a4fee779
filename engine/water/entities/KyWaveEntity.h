#pragma once
// Base of the level entities that put one wave on the water. From its
// properties and transform an entity fills its wave's description record,
// asks the water manager for the wave (createWave), describes it anew when
// it moves or loads (updateWave) and removes it again (destroyWave). The
// entity holds one reference to its wave while it has one; the manager
// holds another, so a removed wave stays valid until the manager lets go.
//
// The common life: onLoadFinished updates, onPostLoad creates and
// onPreRelease destroys; the concrete classes narrow this where they
// differ. Each keeps the type record parent "KyEntity" (this base adds
// behaviour, not a type of its own). Without a water manager (the content
// tools) no wave is made. Main thread only.
#include "KyAabb.h"
#include "KyColor.h"
#include "KyEntity.h"
#include "KyMatrix.h"
#include "KyVector2.h"
#include "KyVector3.h"

#include <cstdint>

class Ky3dLayoutComponent;
class KyWater;
class KyWaterWave;
struct Ky3dLayoutDrawParams;

class KyWaveEntity : public KyEntity {
public:
    // Edit-mask bits: the parts of the transform that reach the wave.
    enum EditMask : uint32_t {
        kEditPosition = 0x7u,     // bits 0-2
        kEditRotationZ = 1u << 5,
        kEditScaleXY = 0x3u << 6,  // bits 6, 7
    };
    // Layout colours.
    static constexpr KyColor kGrey{128, 128, 128, 255};
    static constexpr KyColor kLightRed{255, 64, 64, 255};
    static constexpr KyColor kDarkGrey{64, 64, 64, 255};
    static constexpr KyColor kLightGrey{192, 192, 192, 255};
    static constexpr KyColor kYellow{255, 255, 0, 255};

    ~KyWaveEntity() override = default;

    void onLoadFinished() override { updateWave(); }
    void onPostLoad() override { createWave(); }
    void onPreRelease() override { destroyWave(); }

    // Without a wave: fills the record and creates the wave, keeping the
    // reference. With one: nothing.
    virtual void createWave();
    // With a wave: drops the entity's reference, then removes the wave from
    // the manager and forgets it. Without one: nothing.
    virtual void destroyWave();
    // With a wave: a fresh record goes to the wave's modify; then, with or
    // without a wave, the layout bounds follow the properties.
    virtual void updateWave();
    // The wave the entity holds; null when none.
    KyWaterWave* getWave() const { return m_wave; }

    Ky3dLayoutComponent* getLayout() const { return m_layout; }
    // The parts of the transform an editor may change (EditMask bits); no
    // part of the game reads it.
    uint32_t getEditMask() const { return m_editMask; }

    // The entity's world position, rotation about Z (radians) and world
    // scale X and Y, as the records take them.
    KyVector3 worldPosition() const;
    float worldRotationZ() const;
    KyVector2 worldScaleXY() const;

protected:
    // withLayout: adds the layout component, whose draw callback is
    // drawLayout. The transform's change callback is left to the class
    // (setTransformCallback).
    KyWaveEntity(bool withLayout, uint32_t editMask);

    // Creates the wave from a freshly filled record; called without a wave
    // and with a water manager present. Returns the creator's reference.
    virtual KyWaterWave* makeWave(KyWater& water) = 0;
    // Hands a freshly filled record to the held wave's modify.
    virtual void modifyWave() {}
    // Sets the layout bounds from the properties.
    virtual void updateLayoutBounds() {}
    // The outline for layout views; called only with the draw flag set.
    virtual void drawSelected(const Ky3dLayoutDrawParams& /*params*/) {}

    // Property shorthands, in the order the class adds them. The properties
    // are built without change watchers, so later edits reach the wave only
    // through loads and transform changes.
    void addFloat(const char* name, float& member);
    void addPercentage(const char* name, float& member);  // percent in data
    void addAngle(const char* name, float& member);       // degrees in data
    void addBool(const char* name, bool& member);

    // Every move, turn or scale of the entity runs updateWave.
    void setTransformCallbackToUpdate();
    void setLayoutBounds(const KyVector3& min, const KyVector3& max);
    // Takes over a creator's reference as the held wave (none held before).
    void holdWave(KyWaterWave* wave) { m_wave = wave; }
    // Forgets the held wave, handing its reference to the caller.
    KyWaterWave* takeWave() {
        KyWaterWave* w = m_wave;
        m_wave = nullptr;
        return w;
    }
    template <typename T>
    T* wave() const {
        return static_cast<T*>(m_wave);
    }
    // diag(sx, sy, sz, 1) x the world matrix x the camera's view-projection:
    // the frame in which outlines are given.
    KyMatrix scaledFrame(const Ky3dLayoutDrawParams& params, float sx, float sy, float sz) const;
    // The world matrix x the camera's view-projection.
    KyMatrix worldFrame(const Ky3dLayoutDrawParams& params) const;
    static KyMatrix viewProjection(const Ky3dLayoutDrawParams& params);

    // The ranges of a point wave about the entity: cylinders of 32 sides
    // from -magnitude to +magnitude, grey at rangeStart (when above 0) and
    // light red at rangeEnd.
    static void drawRangeCylinders(float rangeStart, float rangeEnd, float magnitude, const KyMatrix& mvp);
    // Four lines joining (+-x, +-y, z) into a rectangle.
    static void drawRectangle(const KyColor& color, float x, float y, float z, const KyMatrix& mvp);

private:
    void drawLayout(const Ky3dLayoutDrawParams& params);

    Ky3dLayoutComponent* m_layout = nullptr;
    KyWaterWave* m_wave = nullptr;
    uint32_t m_editMask;
};
