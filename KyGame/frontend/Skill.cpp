/*
 * Text helpers shared by the skill items.
 */
#include "Skill.h"

#include "KyStringDB.h"

std::string Skill::localize(const std::string& id) {
    KyStringDB* strings = KyStringDB::instance();
    return strings ? strings->getString(id.c_str()) : std::string();
}

std::string Skill::replaceTag(std::string text, const char* tag, const std::string& value) {
    const std::string key = tag;
    // An empty key would match at every position and the loop would not end.
    if (key.empty()) return text;
    // Searching resumes behind the inserted value, so a value containing the tag is not expanded
    // again.
    for (size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
    return text;
}

std::string Skill::levelRequirementText(int32_t level) {
    return replaceTag(localize("Level_Requirement"), "[LEVEL]", std::to_string(level));
}
