#pragma once
// What the water shader takes from the game's frame composer: the reflection
// and refraction targets of a viewport and the screen mapping of the
// reflection map. The composer lives above the water, so the program's wiring
// installs an implementation; without one the shader binds no reflection or
// refraction target and uses the identity mapping. The queries run on the
// drawing thread.
class KyBaseTexture;

class KyWaterComposerIF {
public:
    virtual ~KyWaterComposerIF() = default;
    virtual KyBaseTexture* getReflectionTexture(int viewport) = 0;
    virtual KyBaseTexture* getRefractionTexture(int viewport) = 0;
    virtual const float* getReflectionMapOffset() const = 0;  // 2 floats
    virtual const float* getReflectionMapScale() const = 0;   // 2 floats

    static KyWaterComposerIF* current() { return s_current; }
    static void install(KyWaterComposerIF* composer) { s_current = composer; }

private:
    inline static KyWaterComposerIF* s_current = nullptr;
};
