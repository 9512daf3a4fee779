#pragma once
// Start-up parameters built by the program entry; the application keeps a copy
// for the whole run (KyStartupParams::current()).
#include <cstdint>
#include <map>
#include <string>

// Launch options by name (case-sensitive, ordered). Filled from "--Name=value"
// arguments on this platform.
class KyLaunchOptions {
public:
    void set(const std::string& name, const std::string& value) { m_options[name] = value; }
    // Copies the option into `out` and returns true when present; leaves `out`
    // unchanged otherwise.
    bool lookup(const char* name, std::string& out) const;
    const std::map<std::string, std::string>& all() const { return m_options; }

    static KyLaunchOptions& current();

private:
    std::map<std::string, std::string> m_options;
};

struct KyStartupParams {
    using Callback = void (*)();

    std::string sku = "Editor";
    bool editorMode = false;
    bool gameMode = false;
    bool renderThread = false;
    std::string gameName;
    std::string rootPath;
    void* window = nullptr;  // the main SDL_Window
    uint64_t secondDeviceValue = 0;
    int32_t audioChannels = 96;
    std::string host;
    Callback assetInitCallback = nullptr;
    std::string deviceName;
    bool asyncWater = false;
    bool asyncPhysics = false;
    int32_t physicsMaxSubSteps = 6;
    float physicsFixedStep = 1.0f / 60.0f;
    // > 0: every frame advances the game by this many seconds, the system
    // clock counts frames (KySys::setFrameClock) and the program-wide random
    // generators start from one fixed seed, so the same input gives the
    // same run. 0: the clock's steps.
    float fixedFrameStep = 0.0f;

    // The application's stored copy.
    static KyStartupParams& current();
};
