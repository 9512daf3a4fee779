#pragma once
// One item of the skill list: a stage of an ability or a stunt group that
// the player can buy with skill points. The answers come from the profile
// of the game manager; without one an item is not owned, not affordable,
// not locked and costs nothing at level 0. Owned by the list that made it.
// Main thread only.
#include <cstdint>
#include <string>

class KyJsonContainer;

class Skill {
public:
    virtual ~Skill() = default;

    virtual bool isStunt() const = 0;
    virtual bool isOwned() const = 0;
    virtual bool canAfford() const = 0;
    virtual bool isLocked() const = 0;
    virtual int32_t getCost() const = 0;
    virtual int32_t getRequiredLevel() const = 0;
    // Why the item cannot be bought yet, localised; empty when it can.
    virtual void getLockedText(std::string& out) const = 0;
    // Writes what the purchase node reads into the object `selection`;
    // members the item does not set keep their values.
    virtual void writeSelection(KyJsonContainer& selection) const = 0;

    const std::string& getName() const { return m_name; }
    const std::string& getTitleId() const { return m_titleId; }
    const std::string& getDescriptionId() const { return m_descriptionId; }
    const std::string& getImageName() const { return m_imageName; }

    // The string database's text for `id` ("" without a database).
    static std::string localize(const std::string& id);
    // `text` with every "[TAG]" (the whole bracketed tag as given) replaced.
    static std::string replaceTag(std::string text, const char* tag, const std::string& value);
    // The localised "Level_Requirement" naming `level`.
    static std::string levelRequirementText(int32_t level);

protected:
    std::string m_name;
    std::string m_titleId;
    std::string m_descriptionId;
    std::string m_imageName;
};
