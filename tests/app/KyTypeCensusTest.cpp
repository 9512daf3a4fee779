// The type census: every program the tests run writes which registered
// types it created (KY_CENSUS_DIR, set here for all of them), and
// TypeCensus, which ctest runs after the others, adds the files up: every
// registered type is created by some run, or tests/data/census-exempt.txt
// says why not.
#include "KyProgramRun.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
// Every program this executable starts inherits the folder (unless the
// caller named another).
const bool g_censusDirSet = setenv("KY_CENSUS_DIR", KY_CENSUS_DEFAULT_DIR, 0) == 0;

std::string censusDir() {
    const char* dir = std::getenv("KY_CENSUS_DIR");
    return dir && *dir ? dir : KY_CENSUS_DEFAULT_DIR;
}

using TypeKey = std::pair<std::string, std::string>;  // kind, type name

// The lines of census files added up: every type a file lists, with the
// most of any one file and the sum of all.
struct CensusTotals {
    std::map<TypeKey, uint64_t> created;  // summed over the files
    size_t files = 0;
    std::vector<std::string> errors;  // "file:line: why"

    // One file's text: a "#" line names the fields, every other line is
    // "kind<TAB>type<TAB>count" with a decimal count. Anything else is an
    // error of that line, which adds nothing.
    void addText(const std::string& where, const std::string& text) {
        ++files;
        std::istringstream in(text);
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.empty() || line[0] == '#') continue;
            const size_t tab = line.find('\t');
            const size_t last = line.rfind('\t');
            const std::string at = where + ":" + std::to_string(number) + ": ";
            if (tab == std::string::npos || last == tab || line.find('\t', tab + 1) != last) {
                errors.push_back(at + "not three tab-separated fields");
                continue;
            }
            const std::string kind = line.substr(0, tab), name = line.substr(tab + 1, last - tab - 1);
            const std::string count = line.substr(last + 1);
            if (kind.empty() || name.empty() || count.empty() || count.size() > 19 ||
                count.find_first_not_of("0123456789") != std::string::npos) {
                errors.push_back(at + "empty field or a count that is not a number");
                continue;
            }
            created[{kind, name}] += std::stoull(count);
        }
    }
};

// tests/data/census-exempt.txt: "## " starts a section, "#" a comment;
// every other non-blank line is "kind type reason", the reason required.
struct CensusExemptions {
    struct Entry {
        std::string section;
        std::string reason;
        int line = 0;
    };
    std::map<TypeKey, Entry> entries;
    std::vector<std::string> errors;

    void addText(const std::string& text) {
        std::istringstream in(text);
        std::string section;
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.rfind("## ", 0) == 0) {
                section = line.substr(3);
                continue;
            }
            if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
            std::istringstream words(line);
            std::string kind, name, reason;
            words >> kind >> name;
            std::getline(words >> std::ws, reason);
            const std::string at = "census-exempt.txt:" + std::to_string(number) + ": ";
            if (name.empty() || reason.empty())
                errors.push_back(at + "needs a kind, a type and the reason it is exempt");
            else if (!entries.emplace(TypeKey{kind, name}, Entry{section, reason, number}).second)
                errors.push_back(at + kind + " " + name + " is listed twice");
        }
    }
};

// What the census misses: the registered types no run created and no line
// exempts, exempt types that some run did create (the line is stale), and
// exempt types no run registers (a name that is wrong or gone). Components
// have no list of their own, so every listed one was created.
std::vector<std::string> censusFaults(const CensusTotals& totals, const CensusExemptions& exempt) {
    std::vector<std::string> faults = totals.errors;
    faults.insert(faults.end(), exempt.errors.begin(), exempt.errors.end());
    for (const auto& [key, count] : totals.created) {
        const auto line = exempt.entries.find(key);
        if (count == 0 && line == exempt.entries.end())
            faults.push_back("not created by any run: " + key.first + " " + key.second);
        else if (count > 0 && line != exempt.entries.end())
            faults.push_back("census-exempt.txt:" + std::to_string(line->second.line) + ": " + key.first + " " +
                             key.second + " is created now (" + std::to_string(count) + "): remove its line");
    }
    for (const auto& [key, entry] : exempt.entries)
        if (!totals.created.count(key))
            faults.push_back("census-exempt.txt:" + std::to_string(entry.line) + ": no run registers " + key.first +
                             " " + key.second);
    return faults;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    for (const std::string& line : lines) out += "  " + line + "\n";
    return out;
}
}  // namespace

TEST(TypeCensus, TheReaderKeepsGoodLinesAndNamesEveryBadOne) {
    CensusTotals totals;
    totals.addText("a", "# kind\ttype\tcreated\nentity\tKyA\t2\nentity\tKyB\t0\n\nentity\tKyA\t1\n");
    totals.addText("b", std::string("entity\tKyB\t3\nentity KyC 1\nentity\tKyD\t-1\nentity\t\t4\n") +
                            "entity\tKyE\t99999999999999999999\nentity\tKyF\t1\textra\nentity\tKyG\t\n" +
                            std::string("entity\tKy\0H\t1", 13) + "\n\xff\xfe\tx\t1");
    EXPECT_EQ(totals.files, 2u);
    EXPECT_EQ(totals.created[TypeKey("entity", "KyA")], 3u);
    EXPECT_EQ(totals.created[TypeKey("entity", "KyB")], 3u);
    EXPECT_EQ(totals.created.count(TypeKey("entity", "KyC")), 0u);
    ASSERT_EQ(totals.errors.size(), 6u) << joined(totals.errors);
    EXPECT_EQ(totals.errors[0], "b:2: not three tab-separated fields");
    EXPECT_EQ(totals.errors[5], "b:7: empty field or a count that is not a number");

    CensusExemptions exempt;
    exempt.addText("## Platform\n# comment\nentity KyB  not on Linux\nentity KyC\nentity KyB again\n\n"
                   "## not yet in the shipped game\nasset KyZ no content uses it yet\n");
    ASSERT_EQ(exempt.errors.size(), 2u) << joined(exempt.errors);
    EXPECT_EQ(exempt.entries[TypeKey("entity", "KyB")].reason, "not on Linux");
    EXPECT_EQ(exempt.entries[TypeKey("asset", "KyZ")].section, "not yet in the shipped game");

    totals.errors.clear();
    exempt.errors.clear();
    totals.created[TypeKey("entity", "KyUnused")] = 0;
    const std::vector<std::string> faults = censusFaults(totals, exempt);
    EXPECT_EQ(faults, (std::vector<std::string>{
                          "census-exempt.txt:3: entity KyB is created now (3): remove its line",
                          "not created by any run: entity KyUnused", "census-exempt.txt:8: no run registers asset KyZ",
                      }));
}

TEST(TypeCensus, EveryRegisteredTypeIsCreatedByAProgramRunOrExemptWithItsReason) {
    ASSERT_TRUE(g_censusDirSet);
    const std::string dir = censusDir();
    CensusTotals totals;
    std::error_code failed;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, failed))
        if (entry.path().extension() == ".census") files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    if (files.empty())
        GTEST_SKIP() << "no census was gathered in " << dir
                     << ": the program-run tests of test_app write one a run, and ctest runs this check after them";
    for (const std::filesystem::path& file : files) totals.addText(file.filename().string(), readFile(file));

    CensusExemptions exempt;
    const std::string exemptFile = std::string(KY_SOURCE_DIR) + "/tests/data/census-exempt.txt";
    ASSERT_TRUE(std::filesystem::exists(exemptFile)) << exemptFile;
    exempt.addText(readFile(exemptFile));

    std::map<std::string, std::pair<size_t, size_t>> byKind;  // created, registered
    for (const auto& [key, count] : totals.created) {
        ++byKind[key.first].second;
        byKind[key.first].first += count > 0;
    }
    std::string summary = std::to_string(totals.files) + " census files in " + dir + ":\n";
    for (const auto& [kind, n] : byKind)
        summary += "  " + kind + ": " + std::to_string(n.first) + " of " + std::to_string(n.second) + " created\n";
    std::printf("%s", summary.c_str());
    const std::vector<std::string> faults = censusFaults(totals, exempt);
    EXPECT_TRUE(faults.empty()) << summary << faults.size() << " faults:\n" << joined(faults);
}

TEST(CensusRun, AShortRaceWritesEveryKindWithTheTypesItCreatedAndTheOnesItDidNot) {
    char pattern[] = "/tmp/ky_census_XXXXXX";
    ASSERT_TRUE(mkdtemp(pattern));
    const std::string dir = pattern, file = dir + "/sub/race.census";
    const RunResult r = runOstrel("--frames 60 --fixed-step=0.0666667 --draw-every=30 --WindowSize=320x180 --census=" +
                                  file + " --RootPath=" + std::string(KY_BINARY_DIR) + "/content");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(linesInOrder(r.output, {"census: asset ", "census: entity ", "census: game-mode ",
                                        "census: written to " + file + "\n"}))
        << r.output;
    CensusTotals totals;
    totals.addText("race.census", readFile(file));
    EXPECT_TRUE(totals.errors.empty()) << joined(totals.errors);
    std::map<std::string, size_t> created, listed;
    for (const auto& [key, count] : totals.created) {
        ++listed[key.first];
        created[key.first] += count > 0;
    }
    // The race's level, its HUD and the boats' effects: every kind but the
    // layers, which only cinematics make, has types the race made; the
    // front end's own types and the other game types it did not.
    for (const char* kind : {"asset", "component", "entity", "game-mode", "game-type", "pfx-pattern", "pfx-emitter"})
        EXPECT_GT(created[kind], 0u) << kind;
    for (const char* kind : {"entity", "pfx-process", "timeline-layer", "timeline-track",
                             "timeline-key", "game-mode", "game-type"})
        EXPECT_LT(created[kind], listed[kind]) << kind << ": a registered type the race did not make is listed";
    EXPECT_GT(totals.created[TypeKey("game-mode", "Action")], 0u);
    EXPECT_GT(totals.created[TypeKey("game-type", "Race")], 0u);
    EXPECT_EQ(totals.created[TypeKey("game-type", "Stunt")], 0u);
    EXPECT_FALSE(std::filesystem::exists(file + ".part"));
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
}

TEST(CensusRun, AnEmptyCensusFileIsRefused) {
    const RunResult r = runOstrel("--census= --frames 1");
    EXPECT_EQ(r.exitCode, 2) << r.output;
    EXPECT_NE(r.output.find("unknown or malformed option '--census='"), std::string::npos) << r.output;
}
