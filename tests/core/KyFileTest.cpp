/*
 * Checks the path helpers, which work on text alone, and the POSIX file layer on real files. The
 * fixture gives each test its own temporary folder and a newly created file object with that
 * folder as root, and removes both afterwards. The later tests go through the whole-file helpers
 * and the JSON reader and writer, while that object is the current instance. Much of what is
 * checked is how failures look: null handles, -1 sizes, unchanged seeds and outputs left alone.
 */
#include "KyReadRest.h"
#include "KyArray.h"
#include "KyFileUtil.h"
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"
#include "KyPosixFile.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

TEST(KyFileUtil, PathHelpers) {
    EXPECT_EQ(KyFileUtil::fixSlashes("a\\b//c///d"), "a/b/c/d");
    EXPECT_EQ(KyFileUtil::fixSlashes("//x"), "/x");
    // An empty path stays empty; adding the slash would turn it into the file system root.
    EXPECT_EQ(KyFileUtil::fixPath(""), "");
    EXPECT_EQ(KyFileUtil::fixPath("data"), "data/");
    EXPECT_EQ(KyFileUtil::fixPath("data/"), "data/");
    EXPECT_EQ(KyFileUtil::fixPath("C:\\Game\\Data"), "C:/Game/Data/");
    EXPECT_EQ(KyFileUtil::getBaseName("dir/file.tar.gz"), "file.tar");
    // The leading dot counts as the start of an extension, so nothing is left of the name.
    EXPECT_EQ(KyFileUtil::getBaseName("dir/.hidden"), "");
    EXPECT_EQ(KyFileUtil::getBaseName("noext"), "noext");
    // The folder is cut off first, backslash included, so the dot in a.b is not taken for an
    // extension.
    EXPECT_EQ(KyFileUtil::getBaseName("a.b\\c"), "c");
    EXPECT_EQ(KyFileUtil::getDirectory("a/b/c.txt"), "a/b");
    EXPECT_EQ(KyFileUtil::getDirectory("c.txt"), "");
    // A file directly under the root gives the same empty result as a bare file name.
    EXPECT_EQ(KyFileUtil::getDirectory("/c.txt"), "");
    EXPECT_EQ(KyFileUtil::getDirectory("a\\b\\c.txt"), "a/b");
    EXPECT_EQ(KyFileUtil::getDirectory(""), "");
}

class KyPosixFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/ky_file_XXXXXX";
        // mkdtemp writes the real name over the X characters, so the pattern has to be a writable
        // array, and it is read again just below.
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_dir = std::string(pattern) + "/";
        m_file = KyPosixFile::create();
        ASSERT_TRUE(m_file->init(m_dir, ""));
    }
    void TearDown() override {
        delete m_file;
        std::system(("rm -rf " + m_dir).c_str());
    }
    // Writes through the standard stream so that a test's input does not depend on the class being
    // tested. The temporary stream closes at the end of the statement, so the content is there for
    // the next line.
    void touch(const std::string& name, const std::string& content = "") {
        std::ofstream(m_dir + name, std::ios::binary) << content;
    }

    std::string m_dir;
    KyPosixFile* m_file = nullptr;
};

TEST_F(KyPosixFileTest, InstanceAndPaths) {
    EXPECT_EQ(KyFile::instance(), m_file);
    EXPECT_EQ(KyPosixFile::instance(), m_file);
    EXPECT_STREQ(m_file->getComponentName(), "KyPosixFile");
    EXPECT_EQ(m_file->getRootPath(), m_dir);
    EXPECT_EQ(m_file->getSavePath(), "");
    // A second init replaces the root, and the new root need not exist on this machine.
    EXPECT_TRUE(m_file->init("C:\\Game\\Data", ""));
    EXPECT_EQ(m_file->getRootPath(), "C:/Game/Data/");
    // Clears the instance pointers of both classes but does not delete the object, which TearDown
    // still does.
    m_file->resetInstance();
    EXPECT_EQ(KyFile::instance(), nullptr);
    EXPECT_EQ(KyPosixFile::instance(), nullptr);
}

TEST_F(KyPosixFileTest, SaveFolderUnderXdgDataHome) {
    const char* old = std::getenv("XDG_DATA_HOME");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    std::string saved = old ? old : "";
    setenv("XDG_DATA_HOME", (m_dir + "xdg").c_str(), 1);
    EXPECT_TRUE(m_file->init(m_dir, "Ostrel"));
    EXPECT_EQ(m_file->getSavePath(), m_dir + "xdg/Tallowin/Ostrel/");
    struct stat st;
    // init created the whole chain of folders, including the xdg folder that did not exist before.
    EXPECT_EQ(stat((m_dir + "xdg/Tallowin/Ostrel").c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    touch("blocker");
    // An ordinary file stands where a folder is needed, so init fails, and the earlier save path
    // stays in force.
    setenv("XDG_DATA_HOME", (m_dir + "blocker").c_str(), 1);
    EXPECT_FALSE(m_file->init(m_dir, "Ostrel"));
    EXPECT_EQ(m_file->getSavePath(), m_dir + "xdg/Tallowin/Ostrel/");
    // The environment belongs to the whole process, so later tests would see the change. The
    // checks above use EXPECT, which does not return early and skip this.
    if (old) setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else unsetenv("XDG_DATA_HOME");
}

TEST_F(KyPosixFileTest, OpenReadWriteSeek) {
    const std::string path = m_dir + "f.bin";
    // An unknown mode is refused before anything is created on disk, as the next check shows.
    EXPECT_EQ(m_file->open(path, 3), nullptr);
    EXPECT_FALSE(m_file->exists(path));
    EXPECT_EQ(m_file->open(path, KyFile::kModeRead), nullptr);
    KyFileHandle* h = m_file->open(path, KyFile::kModeWrite);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(m_file->write(h, "hello", 5), 5);
    EXPECT_TRUE(m_file->close(h));
    EXPECT_EQ(m_file->size(path), 5);
    h = m_file->open(path, KyFile::kModeReadUpdate);
    ASSERT_NE(h, nullptr);
    EXPECT_TRUE(m_file->seek(h, 2));
    // Asking for the size of an open file leaves its position alone: tell still gives 2.
    EXPECT_EQ(m_file->size(h), 5);
    EXPECT_EQ(m_file->tell(h), 2);
    char buf[8] = {};
    // Eight bytes are asked for and three remain after offset 2. The zeroed buffer supplies the
    // terminator for the comparison.
    EXPECT_EQ(m_file->read(h, buf, 8), 3);
    EXPECT_STREQ(buf, "llo");
    EXPECT_TRUE(m_file->close(h));
    EXPECT_TRUE(m_file->remove(path));
    EXPECT_EQ(m_file->size(path), -1);
    EXPECT_FALSE(m_file->remove(path));
}

TEST_F(KyPosixFileTest, FoldersAndEnumeration) {
    EXPECT_TRUE(m_file->createDirectory(m_dir + "a"));
    EXPECT_TRUE(m_file->createDirectory(m_dir + "a/b/c/"));
    // Creating a folder that already exists counts as success.
    EXPECT_TRUE(m_file->createDirectory(m_dir + "a/b/c/"));
    EXPECT_TRUE(m_file->exists(m_dir + "a/b"));
    // A folder has size 0, while a missing path gives -1.
    EXPECT_EQ(m_file->size(m_dir + "a/b"), 0);
    EXPECT_EQ(m_file->open(m_dir + "a", KyFile::kModeRead), nullptr);

    touch("x.json", "{}");
    touch("y.json", "[]");
    touch(".hidden");
    m_file->createDirectory(m_dir + "sub");
    // Starts with an entry to show that results are appended. They come sorted, with folders
    // included and dot files left out.
    std::vector<std::string> names = {"kept"};
    m_file->enumerateFiles(names, m_dir, "*");
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "a", "sub", "x.json", "y.json"}));
    names.clear();
    m_file->enumerateFiles(names, m_dir, "*.json");
    EXPECT_EQ(names, (std::vector<std::string>{"x.json", "y.json"}));
    names.clear();
    m_file->enumerateFiles(names, m_dir + "missing", "*");
    EXPECT_TRUE(names.empty());
}

TEST_F(KyPosixFileTest, OverlongOrCutPathsFail) {
    const std::string longPath = m_dir + std::string(PATH_MAX, 'a');
    EXPECT_EQ(m_file->open(longPath, KyFile::kModeWrite), nullptr);
    EXPECT_FALSE(m_file->exists(longPath));
    EXPECT_FALSE(m_file->createDirectory(longPath));
    // A zero byte would cut the path into another file's name.
    touch("victim", "data");
    // The length 11 is given because the literal would otherwise end at its zero: 6 characters,
    // the zero, then 4 more.
    const std::string cut = m_dir + std::string("victim\0.bak", 11);
    EXPECT_EQ(m_file->open(cut, KyFile::kModeWrite), nullptr);
    EXPECT_FALSE(m_file->remove(cut));
    // Still 4 bytes, so the refused open did not truncate the file and the refused remove did not
    // delete it.
    EXPECT_EQ(m_file->size(m_dir + "victim"), 4);
}

TEST_F(KyPosixFileTest, HashFile) {
    const uint32_t seed = 1234;
    // A missing file and an empty one both hand back the seed, so the result cannot tell them
    // apart.
    EXPECT_EQ(m_file->hashFile(m_dir + "missing", seed), seed);
    touch("empty");
    EXPECT_EQ(m_file->hashFile(m_dir + "empty", seed), seed);
    touch("abc", "abc");
    EXPECT_EQ(m_file->hashFile(m_dir + "abc", kFnv32Basis), hashFnv32("abc"));
}

TEST_F(KyPosixFileTest, WholeFileHelpers) {
    const char data[] = "0123456789";
    EXPECT_TRUE(KyFileUtil::saveFile(m_dir + "d.bin", data, 10));
    KyArray<uint8_t> bytes;
    for (int i = 0; i < 10; ++i) bytes.push_back(uint8_t(100 + i));
    EXPECT_TRUE(KyFileUtil::loadFile(m_dir + "d.bin", bytes));
    // Loading appends: 10 bytes were there and 10 came from the file, so the old 109 sits at index
    // 9 and the file's first character at index 10.
    ASSERT_EQ(bytes.size(), 20);
    EXPECT_EQ(bytes[9], 109);
    EXPECT_EQ(bytes[10], '0');
    EXPECT_FALSE(KyFileUtil::loadFile(m_dir + "none", bytes));
    // Missing parent folders are not created on save.
    EXPECT_FALSE(KyFileUtil::saveFile(m_dir + "no/such/folder", data, 10));
}

TEST_F(KyPosixFileTest, JsonFiles) {
    KyJsonContainer c;
    c["name"].putValue("caf\xC3\xA9");
    KyJsonWriter writer;
    ASSERT_TRUE(writer.saveToFile(c, m_dir + "doc.json"));
    std::ifstream in(m_dir + "doc.json", std::ios::binary);
    std::string text = kyReadRest(in);
    // rfind with position 0 tests only the beginning: the UTF-8 byte order mark, a newline, then
    // the object. The reader below has to accept that mark.
    EXPECT_EQ(text.rfind("\xEF\xBB\xBF\n{", 0), 0u);

    KyJsonReader reader;
    KyJsonContainer back;
    ASSERT_TRUE(reader.loadFromFile(back, m_dir + "doc.json")) << reader.getErrorText();
    EXPECT_TRUE(back == c);

    KyJsonContainer untouched;
    untouched.putValue(3);
    EXPECT_FALSE(reader.loadFromFile(untouched, m_dir + "missing.json"));
    EXPECT_EQ(reader.getErrorText(), "Unable to open for reading: " + m_dir + "missing.json\n");
    // The failed load did not clear the container.
    EXPECT_EQ(untouched.asInt(), 3);
}
