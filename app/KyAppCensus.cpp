/*
 * Merges the names known to the type registries with the counts gathered during the run and writes
 * them as a table. start() picks the file and turns counting on, format() builds the text, and
 * finish() logs the summary and writes the file. The stored file name doubles as the switch: while
 * it is empty, counting is off and finish() has nothing to do.
 */
#include "KyAppCensus.h"

#include "KyActionGameMode.h"
#include "KyEntityFactory.h"
#include "KyGameModeManager.h"
#include "KyLog.h"
#include "KyPfx.h"
#include "KyTypeCounts.h"
#include "KyTypeRegistries.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace {
// kind -> type name -> count, with every registered type at 0 or more.
KyTypeCounts::Table registeredTable() {
    KyTypeCounts::Table table;
    // emplace leaves an existing row alone, so a process class found under several patterns still
    // gets one row.
    auto add = [&table](const char* kind, const std::string& name) {
        if (!name.empty()) table[kind].emplace(name, 0);
    };
    // Types without a create function or with a name starting "#" get no zero row here; a count
    // recorded under such a name would still add one in format().
    if (const KyEntityFactory* factory = KyEntityFactory::instance())
        for (const KyEntityFactory::KyTypeEntry& type : factory->getTypes())
            if (type.create && !type.name.empty() && type.name[0] != '#') add("entity", type.name);
    if (const KyPfx* pfx = KyPfx::instance()) {
        const KyPfxRegistry& registry = pfx->getRegistry();
        for (const auto& [hash, pattern] : registry.getPatterns()) {
            if (pattern.className) add("pfx-pattern", pattern.className);
            for (const auto& [processHash, process] : pattern.processes)
                if (process.className) add(KyPfxRegistry::processKind(process.className), process.className);
        }
        for (const auto& [hash, process] : registry.getAnyPatternProcesses())
            if (process.className) add(KyPfxRegistry::processKind(process.className), process.className);
    }
    const KyTypeRegistry& types = getTypeRegistry();
    for (const KyTypeRegistry::TimelineType& t : types.getTimelineTypes()) {
        if (!t.className) continue;
        // A layer creator is tested first, then a track creator; an entry with neither is listed
        // as a key.
        add(t.createLayer ? "timeline-layer" : t.createTrack ? "timeline-track" : "timeline-key", t.className);
    }
    for (const KyTypeRegistry::AssetType& t : types.getAssetTypes()) add("asset", t.name);
    for (const KyGameModeManager::BuiltInMode& mode : KyGameModeManager::builtInModes()) add("game-mode", mode.name);
    for (const std::string& name : KyActionGameMode::getGameTypeNames()) add("game-type", name);
    return table;
}

// The process id separates runs going on at the same time, and the clock separates runs that are
// given the same id later.
std::string fileInDir(const std::string& dir) {
    const auto clock = std::chrono::steady_clock::now().time_since_epoch();
    return dir + "/ostrel-" + std::to_string(long(getpid())) + "-" +
           std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(clock).count()) + ".census";
}
}  // namespace

void KyAppCensus::start(const std::string& file) {
    s_file = file;
    // A file given by the caller wins over the folder variable, and a variable set to nothing
    // counts as unset.
    if (s_file.empty())
        if (const char* dir = std::getenv(kDirVariable); dir && *dir) s_file = fileInDir(dir);
    KyTypeCounts::clear();
    KyTypeCounts::setEnabled(!s_file.empty());
}

std::string KyAppCensus::format(std::vector<std::string>* summary) {
    KyTypeCounts::Table table = registeredTable();
    // Indexing creates missing rows, so types that no registry lists, such as components, appear
    // once they have been counted.
    for (const auto& [kind, names] : KyTypeCounts::snapshot())
        for (const auto& [name, count] : names) table[kind][name] += count;
    std::string text = "# kind\ttype\tcreated\n";
    for (const auto& [kind, names] : table) {
        size_t made = 0;
        uint64_t objects = 0;
        for (const auto& [name, count] : names) {
            text += kind + "\t" + name + "\t" + std::to_string(count) + "\n";
            // Adds one for a type made at least once: counts of 0, 3 and 5 give "2 of 3 types, 8
            // made".
            made += count > 0;
            objects += count;
        }
        if (summary)
            summary->push_back(kind + " " + std::to_string(made) + " of " + std::to_string(names.size()) +
                               " types, " + std::to_string(objects) + " made");
    }
    return text;
}

bool KyAppCensus::finish() {
    if (s_file.empty()) return true;
    std::vector<std::string> summary;
    const std::string text = format(&summary);
    for (const std::string& line : summary) kyLog("census: %s\n", line.c_str());
    const std::string file = s_file;
    // Cleared before writing, so a second call returns true and does nothing, even after a failed
    // write.
    s_file.clear();
    KyTypeCounts::setEnabled(false);
    std::error_code ignored;
    const std::filesystem::path parent = std::filesystem::path(file).parent_path();
    // An error here needs no check of its own: without the folder the stream below cannot open,
    // and that is reported.
    if (!parent.empty()) std::filesystem::create_directories(parent, ignored);
    const std::string partial = file + ".part";
    bool ok = false;
    {
        // The inner block closes the stream before the file is renamed.
        std::ofstream out(partial, std::ios::binary | std::ios::trunc);
        // Flushing here brings out a late write error, such as a full disk, while it can still be
        // checked; the destructor would not report it.
        ok = bool(out << text) && bool(out.flush());
    }
    if (ok) {
        std::error_code failed;
        std::filesystem::rename(partial, file, failed);
        ok = !failed;
    }
    if (!ok) {
        std::filesystem::remove(partial, ignored);
        kyLog("census: could not write %s\n", file.c_str());
        return false;
    }
    kyLog("census: written to %s\n", file.c_str());
    return true;
}
