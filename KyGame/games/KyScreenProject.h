#pragma once
// One screen project on show for a game mode: loaded by name through the
// project manager, initialised, brought in with its transitions, ticked
// with the pads' input and drawn through its root when that is a UI screen,
// and taken out and given back again. Main thread only.
#include <cstdint>
#include <string>

class KyProject;
class KyUIScreenEntity;

class KyScreenProject {
public:
    KyScreenProject() = default;
    ~KyScreenProject() { release(); }
    KyScreenProject(const KyScreenProject&) = delete;
    KyScreenProject& operator=(const KyScreenProject&) = delete;

    // Whether a project asset of that name exists.
    static bool exists(const std::string& name);
    // Replaces the screen by the project `name`, brought in; false (and no
    // screen) when it cannot be built.
    bool load(const std::string& name);
    void release();

    // The tree's transitions go out; tick until isSettled.
    void transitionOut();
    // Ticks the screen's input and its tree; true once no transition moves.
    bool tick(float dt, int32_t padMask);
    void draw() const;

    bool isLoaded() const { return m_project != nullptr; }
    const std::string& getName() const { return m_name; }
    KyUIScreenEntity* getRoot() const;

private:
    KyProject* m_project = nullptr;
    std::string m_name;
};
