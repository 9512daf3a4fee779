#pragma once
// One glitch of the front end's effects: a glitch texture and how long it
// shows. Read from a JSON array [texture asset name, duration in seconds];
// the entry holds one reference to the texture asset, released when it goes.
// Main thread.
class KyJsonContainer;
class KyTexture;
class KyTextureAsset;

class KyGlitchFade {
public:
    // An entry that is not an array of a name and a number keeps duration 0
    // and no texture; a name not found leaves the texture null.
    explicit KyGlitchFade(const KyJsonContainer& entry);
    ~KyGlitchFade();
    KyGlitchFade(const KyGlitchFade&) = delete;
    KyGlitchFade& operator=(const KyGlitchFade&) = delete;

    float getDuration() const { return m_duration; }
    KyTextureAsset* getTextureAsset() const { return m_texture; }
    KyTexture* getTexture() const;

private:
    float m_duration = 0.0f;
    KyTextureAsset* m_texture = nullptr;  // one reference
};
