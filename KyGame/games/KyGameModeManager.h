#pragma once
// Owns the current game mode, creates modes by name, switches between them
// in its "GameMode" tick and draws the current one after setting the UI
// crop. The first tick switches to "ExpansionFile". A switch to a name that
// creates no mode (such as "Shutdown") leaves no current mode, which ends
// the frame loop. Every switch creates a fresh mode object, even to the
// same name. Main thread only.
#include "KyGameMode.h"
#include "KyMatrix.h"
#include "KySystemComponent.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class KyGameModeManager final : public KySystemComponentT<KyGameModeManager> {
public:
    static constexpr const char* kComponentName = "KyGameModeManager";
    // Tries a name before the built-in table (tests and tools); null falls
    // through to the table.
    using Creator = std::function<std::unique_ptr<KyGameMode>(const std::string& name)>;

    ~KyGameModeManager() override;

    // Names "ExpansionFile" as the first mode and registers tick and draw.
    bool init();
    // Exits and destroys the current mode (no event is broadcast), then
    // removes the tick and draw handlers.
    void release() override;

    // Null for "Shutdown" and for every name without a mode.
    std::unique_ptr<KyGameMode> createGameMode(const std::string& name) const;
    // The modes this layer makes itself, by name, in lookup order.
    struct BuiltInMode {
        const char* name;
        std::unique_ptr<KyGameMode> (*create)();
    };
    static const std::vector<BuiltInMode>& builtInModes();
    void setCreator(Creator creator) { m_creator = std::move(creator); }

    // Asks for a switch at the next manager tick.
    void requestMode(const std::string& name) { m_nextName = name; }
    bool hasCurrentMode() const { return m_currentMode != nullptr; }
    KyGameMode* getCurrentMode() const { return m_currentMode.get(); }
    const std::string& getCurrentModeName() const { return m_currentName; }
    const std::string& getPreviousModeName() const { return m_previousName; }
    const std::string& getNextModeName() const { return m_nextName; }
    // How often the name has been switched to in this run (0 for never).
    int getEnterCount(const std::string& name) const;

    void tick(float dt);
    void draw();

    // The UI crop for the main display: UI authored for `authoringAspect`
    // appears centred with bars on the longer sides.
    static void computeCrop(float displayAspect, float authoringAspect, KyMatrix& crop, float& cropScale);
    // The UI's authoring aspect (width / height); 16:9 until set. While the
    // UI component exists, updateCrop takes its aspect instead.
    void setAuthoringAspect(float aspect) { m_authoringAspect = aspect; }
    const KyMatrix& getCropMatrix() const { return m_cropMatrix; }
    const KyMatrix& getInverseCropMatrix() const { return m_inverseCrop; }
    float getCropScale() const { return m_cropScale; }
    // Recomputes the crop for the current display and hands it to the UI
    // component (transform and text scale) when it differs from the UI's.
    void updateCrop();

private:
    std::string m_currentName;
    std::string m_nextName;
    std::string m_previousName;
    std::unique_ptr<KyGameMode> m_currentMode;
    std::map<std::string, int> m_enterCounts;
    Creator m_creator;
    float m_authoringAspect = 16.0f / 9.0f;
    KyMatrix m_cropMatrix;
    KyMatrix m_inverseCrop;
    float m_cropScale = 1.0f;
};
