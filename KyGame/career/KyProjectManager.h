#pragma once
// Builds live projects for the game's modes and screens: from a project
// asset by name, from a project asset already held, or as one named project
// of a workspace. Every creation and unload first waits for the render
// thread to finish the frame it draws. Projects come back loaded, not
// initialised; the caller initialises and releases them and gives them
// back through unload.
// Main thread only.
#include "KySystemComponent.h"

#include <string>

class KyProject;
class KyProjectAsset;
class KyWorkspaceAsset;

class KyProjectManager final : public KySystemComponentT<KyProjectManager> {
public:
    static constexpr const char* kComponentName = "KyProjectManager";

    bool init() { return true; }

    // A new project from the project asset of that name; null when no such
    // asset exists or its root cannot be built.
    KyProject* load(const std::string& assetName);
    // Null for a null asset or a root that cannot be built.
    KyProject* createProject(const KyProjectAsset* asset);
    // Null when the workspace does not hold a project of that name.
    KyProject* createNamedProject(const KyWorkspaceAsset* workspace, const std::string& projectName);
    // Waits for the render thread, then drops one reference (the project is
    // deleted at zero). Null is ignored.
    void unload(KyProject* project);

    // Whether the workspace lists a project of that name.
    static bool hasProject(const KyWorkspaceAsset* workspace, const std::string& projectName);
};
