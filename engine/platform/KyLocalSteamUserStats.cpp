#include "KyLocalSteamUserStats.h"

#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"
#include "KyLocalSteamStorage.h"
#include "KySys.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {
void logLine(const char* format, const char* a) {
    if (KySys* sys = KySys::instance()) sys->printf(format, a);
    else std::fprintf(stderr, format, a);
}

// A decimal 64-bit id with nothing around it; false for anything else.
bool parseId(const std::string& text, uint64_t& out) {
    if (text.empty() || text.size() > 20) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    errno = 0;
    out = std::strtoull(text.c_str(), nullptr, 10);
    return errno == 0;
}
}  // namespace

bool KyLocalSteamUserStats::parseDefinition(const std::string& text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text)) doc.clear();
    return parseDefinition(doc);
}

bool KyLocalSteamUserStats::parseDefinition(const KyJsonContainer& root) {
    m_definedAchievements.clear();
    m_definedStats.clear();
    m_achievements.clear();
    m_stats.clear();
    if (root.getType() != KyJsonContainer::kObject) return false;
    const KyJsonContainer& achievements = root["Achievements"];
    for (int i = 0; i < achievements.size(); ++i)
        if (achievements[i].getType() == KyJsonContainer::kString && !achievements[i].asString().empty())
            m_definedAchievements[achievements[i].asString()] = false;
    const KyJsonContainer& stats = root["Stats"];
    for (int i = 0; i < stats.numMembers(); ++i) {
        const std::string& name = stats.getMemberKey(i);
        const KyJsonContainer& v = stats[name];
        if (v.getType() == KyJsonContainer::kInt) m_definedStats[name] = Stat{false, double(v.asInt())};
        else if (v.getType() == KyJsonContainer::kFloat)
            m_definedStats[name] = Stat{true, std::isfinite(v.asFloat()) ? double(v.asFloat()) : 0.0};
    }
    m_achievements = m_definedAchievements;
    m_stats = m_definedStats;
    return true;
}

bool KyLocalSteamUserStats::parseState(const std::string& text) {
    m_achievements = m_definedAchievements;
    m_stats = m_definedStats;
    m_friends.clear();
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text) || doc.getType() != KyJsonContainer::kObject) return false;
    const KyJsonContainer& root = doc;
    const KyJsonContainer& friends = root["Friends"];
    for (int i = 0; i < friends.size(); ++i) {
        Friend f;
        if (!parseId(friends[i]["Id"].asString(), f.id) || f.id == 0) continue;
        f.name = friends[i]["Name"].asString();
        m_friends.push_back(std::move(f));
    }
    const KyJsonContainer& achievements = root["Achievements"];
    for (auto& [name, achieved] : m_achievements)
        if (achievements[name].getType() == KyJsonContainer::kBool) achieved = achievements[name].asBool();
    const KyJsonContainer& stats = root["Stats"];
    for (auto& [name, stat] : m_stats) {
        const KyJsonContainer& v = stats[name];
        if (v.getType() == KyJsonContainer::kInt && !stat.isFloat) stat.value = double(v.asInt());
        else if ((v.getType() == KyJsonContainer::kFloat || v.getType() == KyJsonContainer::kInt) && stat.isFloat &&
                 std::isfinite(v.asFloat()))
            stat.value = double(v.asFloat());
    }
    return true;
}

std::string KyLocalSteamUserStats::writeState() const {
    KyJsonContainer doc;
    doc.makeObject();
    KyJsonContainer& friends = doc["Friends"];
    friends.makeArray();
    for (const Friend& f : m_friends) {
        KyJsonContainer& entry = friends.append();
        entry["Id"].putValue(std::to_string(f.id));
        entry["Name"].putValue(f.name);
    }
    KyJsonContainer& achievements = doc["Achievements"];
    achievements.makeObject();
    for (const auto& [name, achieved] : m_achievements) achievements[name].putValue(achieved);
    KyJsonContainer& stats = doc["Stats"];
    stats.makeObject();
    for (const auto& [name, stat] : m_stats) {
        if (stat.isFloat) stats[name].putValue(float(stat.value));
        else stats[name].putValue(int(stat.value));
    }
    KyJsonWriter writer;
    std::string out;
    writer.saveToString(doc, out);
    return out;
}

bool KyLocalSteamUserStats::load(const std::string& path) {
    m_path = path;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        parseState("{}");
        return true;
    }
    std::stringstream text;
    text << in.rdbuf();
    if (in.bad() || !parseState(text.str())) {
        logLine("KyLocalSteamUserStats: %s cannot be read; starting from the defaults\n", path.c_str());
        // Not overwritten by a store of the defaults: the bad file is kept aside first.
        std::rename(path.c_str(), (path + ".bad").c_str());
        return false;
    }
    return true;
}

bool KyLocalSteamUserStats::getAchievement(const std::string& name, bool& achieved) const {
    auto it = m_achievements.find(name);
    if (it == m_achievements.end()) return false;
    achieved = it->second;
    return true;
}

bool KyLocalSteamUserStats::setAchievement(const std::string& name) {
    auto it = m_achievements.find(name);
    if (it == m_achievements.end()) return false;
    it->second = true;
    return true;
}

bool KyLocalSteamUserStats::clearAchievement(const std::string& name) {
    auto it = m_achievements.find(name);
    if (it == m_achievements.end()) return false;
    it->second = false;
    return true;
}

bool KyLocalSteamUserStats::getStat(const std::string& name, int32_t& value) const {
    auto it = m_stats.find(name);
    if (it == m_stats.end() || it->second.isFloat) return false;
    value = int32_t(it->second.value);
    return true;
}

bool KyLocalSteamUserStats::getStat(const std::string& name, float& value) const {
    auto it = m_stats.find(name);
    if (it == m_stats.end() || !it->second.isFloat) return false;
    value = float(it->second.value);
    return true;
}

bool KyLocalSteamUserStats::setStat(const std::string& name, int32_t value) {
    auto it = m_stats.find(name);
    if (it == m_stats.end() || it->second.isFloat) return false;
    it->second.value = double(value);
    return true;
}

bool KyLocalSteamUserStats::setStat(const std::string& name, float value) {
    auto it = m_stats.find(name);
    if (it == m_stats.end() || !it->second.isFloat || !std::isfinite(value)) return false;
    it->second.value = double(value);
    return true;
}

bool KyLocalSteamUserStats::storeStats() {
    ++m_storeCount;
    if (m_path.empty()) return false;
    const std::string text = writeState();
    return KyLocalSteamStorage::writeFileAtomic(m_path, text.data(), int32_t(text.size()));
}

std::string KyLocalSteamUserStats::getFriendPersonaName(uint64_t id) const {
    for (const Friend& f : m_friends)
        if (f.id == id) return f.name;
    return std::string();
}
