// README.md and docs/*.md against the tree they describe: README's length,
// the files and folders the pages link to or name, the program's options
// they name against what --help lists, --help against what the command line
// parses, docs/running.md against --help, and every picture against the
// screenshot script and its manifest.
#include "KyProgramRun.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {
namespace fs = std::filesystem;

const fs::path kRoot = KY_SOURCE_DIR;

// A file that can't be opened gives an empty string, not an error, so the tests that depend on a
// file's text assert that something was found in it.
std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Keeping the path relative lets links be resolved from the page's own folder and lets messages
// name the page briefly.
struct Page {
    fs::path path;  // relative to the source root
    std::string text;
};

// README.md comes first, then the .md files directly in docs; subfolders are not entered.
std::vector<Page> pages() {
    std::vector<Page> out{{"README.md", readFile(kRoot / "README.md")}};
    std::vector<fs::path> docs;
    for (const fs::directory_entry& e : fs::directory_iterator(kRoot / "docs"))
        if (e.path().extension() == ".md") docs.push_back(fs::relative(e.path(), kRoot));
    // Directory iteration has no fixed order, so sorting keeps failures in the same order from run
    // to run.
    std::sort(docs.begin(), docs.end());
    for (const fs::path& p : docs) out.push_back({p, readFile(kRoot / p)});
    return out;
}

// Collects one capture group of each match, left to right, duplicates included. The iterator
// refers to `text` and `pattern` without copying them, so both must outlive the loop; the results
// are copies.
std::vector<std::string> matches(const std::string& text, const std::regex& pattern, int group = 1) {
    std::vector<std::string> out;
    for (std::sregex_iterator it(text.begin(), text.end(), pattern), end; it != end; ++it)
        out.push_back((*it)[group].str());
    return out;
}

// Links and pictures: "](target)" and src="target", relative to the page.
std::vector<std::string> linkTargets(const std::string& text) {
    std::vector<std::string> out = matches(text, std::regex(R"(\]\(([^)\s]+)\))"));
    // The backslash before the last quote is for the raw string: a bare )" there would end the
    // literal early.
    for (const std::string& s : matches(text, std::regex(R"(src="([^"]+)\")"))) out.push_back(s);
    return out;
}

// In-page anchors such as "#options" count as external too, since they name no file. Whatever else
// a page links to is taken as a path in the tree.
bool isExternal(const std::string& target) {
    return target.rfind("http://", 0) == 0 || target.rfind("https://", 0) == 0 || target.rfind("#", 0) == 0;
}

// Whether `word` stands in `text` between blanks (or the text's end).
bool namesWord(const std::string& text, const std::string& word) {
    // The search resumes one character on, so a hit inside a longer name, such as "docs/a.png" in
    // "docs/a.png.bak", doesn't hide a whole word later.
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) {
        const size_t end = at + word.size();
        if (at > 0 && std::isspace((unsigned char)text[at - 1]) &&
            (end == text.size() || std::isspace((unsigned char)text[end])))
            return true;
    }
    return false;
}

// The program runs once per test process, on the first call; later calls reuse its output.
std::string helpText() {
    static const std::string text = runOstrel("--help").output;
    return text;
}

// The options --help lists: the "--name" that starts each of its option lines.
std::vector<std::string> helpOptions() {
    std::vector<std::string> out;
    std::istringstream lines(helpText());
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        // Exactly two blanks must precede the dashes, and the name stops at the first other
        // character: "  --frames N" gives "--frames". Repeated options stay in the list so that
        // the help test can count them.
        if (std::regex_search(line, m, std::regex(R"(^  (--[A-Za-z][A-Za-z0-9-]*))"))) out.push_back(m[1].str());
    }
    return out;
}
}  // namespace

TEST(DocsStayTrue, ReadmeIsShortAndEveryLinkAndNamedPathExists) {
    const std::string readme = readFile(kRoot / "README.md");
    EXPECT_LE(std::count(readme.begin(), readme.end(), '\n'), 150) << "README.md is for a two-minute read";
    // Paths in backquotes that start at a folder of the tree.
    const std::regex named(
        R"(`((?:scripts|tools|data|engine|KyGame|app|tests|bench|fuzz|docs|cmake)/[A-Za-z0-9_./-]*[A-Za-z0-9_/])`)");
    for (const Page& page : pages()) {
        for (std::string target : linkTargets(page.text)) {
            if (isExternal(target)) continue;
            // Drops the section: "running.md#options" becomes "running.md". Without a '#', find
            // returns npos and the whole target stays.
            target = target.substr(0, target.find('#'));
            EXPECT_TRUE(fs::exists(kRoot / page.path.parent_path() / target))
                << page.path << " links to " << target << ", which is not there";
        }
        // Unlike links, which start at the page's folder, paths in backquotes are resolved from
        // the source root.
        for (const std::string& path : matches(page.text, named))
            EXPECT_TRUE(fs::exists(kRoot / path)) << page.path << " names " << path << ", which is not there";
    }
}

TEST(DocsStayTrue, HelpListsEveryParsedOptionOnALineOfItsOwn) {
    // The parser's source is read as text, and three forms of comparison yield option names: a
    // whole argument, a "--name=" prefix, and a bare `name` that gets its dashes added here.
    const std::string parser = readFile(kRoot / "app/KyCommandLine.cpp");
    std::set<std::string> parsed;
    for (const std::string& s : matches(parser, std::regex(R"(arg == "(--[A-Za-z-]+)\")")))
        if (s != "--help") parsed.insert(s);
    for (const std::string& s : matches(parser, std::regex(R"(arg\.rfind\("(--[A-Za-z-]+)=")"))) parsed.insert(s);
    for (const std::string& s : matches(parser, std::regex(R"(name == "([A-Za-z]+)\")"))) parsed.insert("--" + s);
    // If the parser were written in another style, the patterns would match nothing and the loop
    // below would pass without checking anything.
    ASSERT_GT(parsed.size(), 20u) << "the options are no longer found in app/KyCommandLine.cpp";
    const std::vector<std::string> listed = helpOptions();
    const std::set<std::string> listedSet(listed.begin(), listed.end());
    EXPECT_EQ(listed.size(), listedSet.size()) << "an option has two lines in --help";
    for (const std::string& option : parsed)
        EXPECT_TRUE(listedSet.count(option)) << option << " is parsed but --help has no line for it";
    EXPECT_TRUE(listedSet.count("--help"));
    std::istringstream lines(helpText());
    // Unindented lines, such as headings, are free; an indented one must open an option, which
    // also keeps helpOptions() complete.
    for (std::string line; std::getline(lines, line);)
        if (!line.empty() && line[0] == ' ')
            EXPECT_EQ(line.rfind("  --", 0), 0u) << "--help continues an option on a second line: " << line;
}

TEST(DocsStayTrue, RunningPageListsEveryHelpOptionAndThePagesNameNoOtherOption) {
    const std::string running = readFile(kRoot / "docs/running.md");
    const std::vector<std::string> listed = helpOptions();
    ASSERT_FALSE(listed.empty()) << helpText();
    // The closing backquote is left out of the search so that a value may follow the name, as in
    // `--frames N`.
    for (const std::string& option : listed)
        EXPECT_NE(running.find("`" + option), std::string::npos)
            << "docs/running.md has no row for " << option << " (add one to its table of launch options)";

    // An option a page names in backquotes is the program's, or one that a
    // script, a tool or a test framework of the tree takes.
    const std::set<std::string> helpSet(listed.begin(), listed.end());
    std::string others;
    for (const char* folder : {"scripts", "bench/net", "tools"})
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(kRoot / folder))
            if (e.is_regular_file() && e.file_size() < 1000000) others += readFile(e.path());
    // The dashes must open the code span or follow a blank, backquote or bracket, so "a--b" names
    // no option. Underscores are allowed for names like --gtest_filter.
    const std::regex anyOption(R"((?:^|[\s`\[(])(--[A-Za-z][A-Za-z0-9_-]*))");
    for (const Page& page : pages())
        for (const std::string& code : matches(page.text, std::regex(R"(`([^`]+)`)")))
            for (const std::string& name : matches(code, anyOption)) {
                if (helpSet.count(name) || name.rfind("--gtest_", 0) == 0 || name.rfind("--benchmark_", 0) == 0)
                    continue;
                EXPECT_NE(others.find(name), std::string::npos)
                    << page.path << " names " << name << ", which neither --help nor a script or tool knows";
            }
}

TEST(DocsStayTrue, EveryPictureComesFromTheScreenshotScript) {
    const std::string script = readFile(kRoot / "scripts/screenshots");
    ASSERT_FALSE(script.empty()) << "scripts/screenshots is missing";
    // The manifest: "picture sha256 command..." a line.
    std::map<std::string, std::string> manifest;
    std::istringstream lines(readFile(kRoot / "docs/screenshots.manifest"));
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string picture, hash;
        if (line.empty() || line[0] == '#' || !(words >> picture >> hash)) continue;
        manifest[picture] = hash;
    }
    for (const Page& page : pages())
        for (const std::string& target : linkTargets(page.text)) {
            if (isExternal(target) || fs::path(target).extension() != ".png") continue;
            // Script and manifest name pictures from the source root, so "../docs/a.png" on a page
            // in docs becomes "docs/a.png" before the lookup.
            const std::string picture = (page.path.parent_path() / target).lexically_normal().string();
            EXPECT_TRUE(namesWord(script, picture))
                << page.path << " shows " << picture << ", which scripts/screenshots does not take";
            // Pictures on the other pages only have to be named by the script; README's must also
            // match their recorded hash.
            if (page.path != "README.md") continue;
            ASSERT_TRUE(manifest.count(picture)) << picture << " has no row in docs/screenshots.manifest";
            // sha256sum prints the 64 hex digits first, then the file name, hence the cut below.
            const RunResult sum = runShell("sha256sum '" + (kRoot / picture).string() + "'");
            EXPECT_EQ(sum.output.substr(0, 64), manifest[picture])
                << picture << " is not the picture scripts/screenshots took (run it again)";
        }
}
