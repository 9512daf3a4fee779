#pragma once
// A table's own cache of the pictures it makes from row data: decal
// textures by decal name, racing-number textures by number and their two
// colours, and platform icons ("UI/Platforms/" + name) by platform name.
// Each cache is searched from the front and only grows; a miss creates the
// value once and keeps it, a failed creation (null) included, so nothing is
// retried. The destructor flushes the render queue, then drops the cache's
// reference of every texture and releases every icon asset. Main thread
// only.
#include "KyColor.h"
#include "KyHook.h"

#include <cstdint>
#include <string>
#include <vector>

class KyTexture;
class KyTextureAsset;

class KyGameTableTextureHelper {
public:
    // The makers of the cached textures; by default the game's drawing
    // utility (null while it does not exist). Each returns a new texture
    // holding one reference, or null.
    struct Hooks {
        KyHook<KyTexture*(const std::string& name)> createDecal{"KyGameTableTextureHelper.createDecal"};
        KyHook<KyTexture*(int32_t number, const KyColor& a, const KyColor& b)> createNumber{
            "KyGameTableTextureHelper.createNumber"};
    };
    static Hooks& hooks();

    KyGameTableTextureHelper() = default;
    KyGameTableTextureHelper(const KyGameTableTextureHelper&) = delete;
    KyGameTableTextureHelper& operator=(const KyGameTableTextureHelper&) = delete;
    virtual ~KyGameTableTextureHelper();

    // Null when the picture cannot be made; the cache keeps the texture.
    KyTexture* getDecalTexture(const std::string& name);
    KyTexture* getNumberTexture(int32_t number, const KyColor& color2, const KyColor& color3);
    // The icon asset (not its texture); null when missing.
    KyTextureAsset* getPlatformTexture(const std::string& name);

    size_t getDecalCount() const { return m_decals.size(); }
    size_t getNumberCount() const { return m_numbers.size(); }
    size_t getPlatformCount() const { return m_platforms.size(); }

private:
    struct Decal {
        std::string name;
        KyTexture* texture;
    };
    struct Number {
        int32_t number;
        KyColor color2, color3;
        KyTexture* texture;
    };
    struct Platform {
        std::string name;
        KyTextureAsset* asset;
    };
    std::vector<Decal> m_decals;
    std::vector<Number> m_numbers;
    std::vector<Platform> m_platforms;
};
