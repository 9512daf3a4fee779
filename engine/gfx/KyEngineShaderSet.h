#pragma once
// Four engine-wide shader assets that draw a material's geometry in one pass
// (depth, shadow cascades or drop shadows), indexed by skinned × 2 + alpha
// test: static, static alpha-tested, animated, animated alpha-tested. Owned
// by KyGfxUtil from its init to its release; nothing changes them between.
// Material assets build their pass pipelines from getShaderProgram.
#include <string>

class KyShaderAsset;
class KyShaderProgram;

class KyEngineShaderSet {
public:
    static constexpr int kCount = 4;

    // `folder` names the set, e.g. "Engine/Depth": its assets are
    // folder + "/Static", "/StaticAlphaTest", "/Animated", "/AnimatedAlphaTest".
    explicit KyEngineShaderSet(const char* folder);
    virtual ~KyEngineShaderSet() { release(); }
    KyEngineShaderSet(const KyEngineShaderSet&) = delete;
    KyEngineShaderSet& operator=(const KyEngineShaderSet&) = delete;

    static int indexOf(bool skinned, bool alphaTest) { return (skinned ? 2 : 0) + (alphaTest ? 1 : 0); }
    // The asset name of entry `index`.
    std::string assetName(int index) const;

    // Main thread: creates the four assets in index order. False at the first
    // that is missing or has no program, naming it in `failed`, with none kept.
    bool init(std::string* failed = nullptr);
    void release();
    bool isLoaded() const { return m_assets[0] != nullptr; }

    // The program of entry skinned × 2 + alpha test; null before init.
    KyShaderProgram* getShaderProgram(bool skinned, bool alphaTest) const;

protected:
    // Called for each created entry; false fails init.
    virtual bool onEntryLoaded(int index, KyShaderProgram& program) {
        (void)index;
        (void)program;
        return true;
    }

private:
    std::string m_folder;
    KyShaderAsset* m_assets[kCount] = {};  // one factory reference each
};
