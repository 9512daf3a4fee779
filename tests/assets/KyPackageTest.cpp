/*
 * Checks the package reader and writer against each other and against a reference file. Packages
 * come from a fixture or are built in memory, are opened through a memory stream, and are then
 * searched by type, name and suffix before an entry is read. Damage to the header or directory
 * must stop the opening, while damage to an entry's data or sizes that stay inside the file shows
 * only when that entry is read. Tests patch bytes at fixed offsets in the 60-byte header, and must
 * call rehashHeader after changing a field, or the header hash refuses the package before the
 * check under test is reached.
 */
#include "KyReadRest.h"
#include "KyAssetDB.h"
#include "KyHash.h"
#include "KyMemoryReadStream.h"
#include "KyPackage.h"
#include "KyPackageWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::string text(const KyArray<uint8_t>& a) { return std::string(reinterpret_cast<const char*>(a.data()), size_t(a.size())); }

std::vector<uint8_t> readFixture(const char* name) {
    std::ifstream f(std::string(KY_TEST_DATA_DIR) + "/assets/" + name, std::ios::binary);
    return kyReadRestBytes(f);
}

// The stream is given a pointer into the vector, so keep the vector alive and unchanged for as
// long as the package is open.
bool openBytes(KyPackage& p, const std::vector<uint8_t>& bytes) {
    return p.open(std::make_unique<KyMemoryReadStream>(bytes.data(), uint32_t(bytes.size())));
}

std::vector<uint8_t> build(const KyPackageWriter& w) {
    KyArray<uint8_t> a;
    w.build(a);
    return std::vector<uint8_t>(a.begin(), a.end());
}

// Rewrites the header hash after a deliberate change to the header fields.
void rehashHeader(std::vector<uint8_t>& b) {
    // The hash covers bytes 0 to 55 and stands right behind them at 56, so it never covers itself.
    kyWriteLe32(b.data() + 56, hashFnv32(b.data(), 56, kFnv32Basis));
}

// 8 times 23 characters, 184 bytes in all, repetitive enough to compress. The text must equal the
// one in the reference file, because the writer test compares whole packages.
const std::string kPackageMenu = [] {
    std::string s;
    for (int i = 0; i < 8; ++i) s += "Menu strings, English. ";
    return s;
}();

}  // namespace

// The reference file is written by tests/data/assets/make_fixtures.py, not by our writer.
TEST(KyPackageTest, ReadsTheReferencePackage) {
    auto bytes = readFixture("TwoEntries.apf");
    ASSERT_EQ(bytes.size(), 200u);
    KyPackage p;
    ASSERT_TRUE(openBytes(p, bytes));
    EXPECT_EQ(p.getSku(), "Full");
    EXPECT_EQ(p.getDirectory().size(), 2u);

    KyPackageEntry e;
    ASSERT_EQ(p.findEntry("KyStringAsset", "Menu", "", e), KyPackage::kFound);
    EXPECT_EQ(e.compression, 1);
    EXPECT_EQ(e.rawSize, kPackageMenu.size());
    KyArray<uint8_t> data;
    ASSERT_TRUE(p.readEntry(e, data));
    EXPECT_EQ(text(data), kPackageMenu);

    // The suffix is joined to the name without a separator, so this looks up
    // "KyStringAsset/Menufr".
    ASSERT_EQ(p.findEntry("KyStringAsset", "Menu", "fr", e), KyPackage::kFound);
    EXPECT_EQ(e.compression, 0);
    ASSERT_TRUE(p.readEntry(e, data));
    EXPECT_EQ(text(data), "Chaines du menu, francais.");

    // A missing variant is reported as not found, with no fallback to the entry without a suffix;
    // choosing one is left to the caller.
    EXPECT_EQ(p.findEntry("KyStringAsset", "Menu", "de", e), KyPackage::kNotFound);
    EXPECT_EQ(p.findEntry("KyStringAsset", "Men", "ufr", e), KyPackage::kFound);  // keys are plain concatenations
    EXPECT_FALSE(openBytes(p, bytes));  // already open
    p.close();
    EXPECT_EQ(p.findEntry("KyStringAsset", "Menu", "", e), KyPackage::kNotFound);
}

TEST(KyPackageTest, WriterMatchesTheReferenceLayout) {
    KyPackageWriter w;
    ASSERT_TRUE(w.setSku("Full"));
    w.addEntry("KyStringAsset/Menu", kPackageMenu.data(), uint32_t(kPackageMenu.size()), 1, 1);
    std::string fr = "Chaines du menu, francais.";
    w.addEntry("KyStringAsset/Menufr", fr.data(), uint32_t(fr.size()), 1, 0);
    // Comparing every byte pins the compressed data as well as the layout, so a change in either
    // shows up here. It has to come before the setSku calls below, which change the writer.
    EXPECT_EQ(build(w), readFixture("TwoEntries.apf"));
    // The longest SKU name accepted is 31 characters.
    EXPECT_FALSE(w.setSku(std::string(32, 'x')));
    EXPECT_TRUE(w.setSku(std::string(31, 'x')));
}

TEST(KyPackageTest, AnyChangedHeaderOrDirectoryByteIsRefused) {
    auto good = readFixture("TwoEntries.apf");
    // Byte 8 holds the directory's offset and byte 16 its size.
    uint32_t dirOffset = kyReadLe32(good.data() + 8), dirSize = kyReadLe32(good.data() + 16);
    std::vector<uint32_t> positions;
    // Covers the whole header, including the stored hash itself. Entry data is left out because
    // opening does not check it.
    for (uint32_t i = 0; i < 60; ++i) positions.push_back(i);
    for (uint32_t i = dirOffset; i < dirOffset + dirSize; ++i) positions.push_back(i);
    for (uint32_t at : positions) {
        auto bad = good;
        bad[at] ^= 0x01;
        KyPackage p;
        EXPECT_FALSE(openBytes(p, bad)) << "byte " << at;
        EXPECT_FALSE(p.isOpen());
        KyPackageEntry e;
        // A refused open must not leave a partly filled directory that lookups could still use.
        EXPECT_EQ(p.findEntry("KyStringAsset", "Menu", "", e), KyPackage::kNotFound);
    }
    // A valid header hash does not excuse a wrong magic or version.
    for (uint32_t field : {0u, 4u}) {
        // With the hash made right again, only the check of the field itself can refuse the
        // package: magic at 0, version at 4.
        auto bad = good;
        bad[field] ^= 0x02;
        rehashHeader(bad);
        KyPackage p;
        EXPECT_FALSE(openBytes(p, bad)) << field;
    }
    KyPackage p;
    // One byte less than a full header.
    std::vector<uint8_t> shortHeader(good.begin(), good.begin() + 59);
    EXPECT_FALSE(openBytes(p, shortHeader));
}

TEST(KyPackageTest, EntryDataIsCheckedAgainstItsHash) {
    auto bad = readFixture("TwoEntries.apf");
    bad[60 + 5] ^= 0x40;  // inside the zlib entry's data: the directory is still intact
    KyPackage p;
    ASSERT_TRUE(openBytes(p, bad));
    KyPackageEntry e;
    ASSERT_EQ(p.findEntry("KyStringAsset", "Menu", "", e), KyPackage::kFound);
    KyArray<uint8_t> data;
    EXPECT_FALSE(p.readEntry(e, data));
    // A failed read gives an empty array, so no damaged bytes reach the caller.
    EXPECT_EQ(data.size(), 0);
}

TEST(KyPackageTest, ZeroEntriesOpenAndFindNothing) {
    KyPackageWriter w;
    auto bytes = build(w);
    // Without entries the package is just its header; the directory takes no bytes.
    EXPECT_EQ(bytes.size(), 60u);
    KyPackage p;
    ASSERT_TRUE(openBytes(p, bytes));
    KyPackageEntry e;
    EXPECT_EQ(p.findEntry("Assets", "AssetData", "", e), KyPackage::kNotFound);

    // An open package without metadata gets a result of its own, so callers can tell this case
    // apart.
    KyAssetDB db;
    ASSERT_TRUE(db.getMainPackage().open(std::make_unique<KyMemoryReadStream>(bytes.data(), 60)));
    KyArray<uint8_t> meta;
    EXPECT_EQ(db.readPackageMetaData(meta), KyAssetDB::kMetaDataMissing);
}

TEST(KyPackageTest, EveryCodecAndUnknownCodesRoundTrip) {
    std::string raw;
    for (int i = 0; i < 400; ++i) raw += "wake " + std::to_string(i % 13);
    KyPackageWriter w;
    // Codes 7 and 0xffff name no codec, yet the writer must accept them and the data must read
    // back whole. Which code it then records for them is not checked.
    for (uint16_t code : {0, 1, 2, 3, 7, 0xffff}) {
        ASSERT_TRUE(w.addEntry("KyGenericAsset/c" + std::to_string(code), raw.data(), uint32_t(raw.size()), 1, code));
    }
    w.addEntry("KyGenericAsset/empty", "", 0, 1, 1);
    // A hand-made record with code 7 is stored data.
    KyPackageEntry seven;
    // addRawEntry takes sizes, hash and code from the caller. The offset is left at its default,
    // and the read below shows that the data is still found.
    seven.rawSize = seven.storedSize = 5;
    seven.hash = hashFnv32("seven", 5, kFnv32Basis);
    seven.version = 1;
    seven.compression = 7;
    w.addRawEntry("KyGenericAsset/seven", "seven", 5, seven);
    auto bytes = build(w);
    KyPackage p;
    ASSERT_TRUE(openBytes(p, bytes));
    for (uint16_t code : {0, 1, 2, 3, 7, 0xffff}) {
        KyPackageEntry e;
        ASSERT_EQ(p.findEntry("KyGenericAsset", ("c" + std::to_string(code)).c_str(), "", e), KyPackage::kFound);
        KyArray<uint8_t> data;
        ASSERT_TRUE(p.readEntry(e, data)) << code;
        EXPECT_EQ(text(data), raw) << code;
        if (code >= 1 && code <= 3) {
            EXPECT_LT(e.storedSize, e.rawSize);
        }
    }
    KyPackageEntry e;
    KyArray<uint8_t> data;
    ASSERT_EQ(p.findEntry("KyGenericAsset", "seven", "", e), KyPackage::kFound);
    EXPECT_EQ(e.compression, 7);
    ASSERT_TRUE(p.readEntry(e, data));
    EXPECT_EQ(text(data), "seven");
    ASSERT_EQ(p.findEntry("KyGenericAsset", "empty", "", e), KyPackage::kFound);
    // An empty entry reads successfully even with a zlib code, so an empty array alone is no sign
    // of failure; go by the return value.
    EXPECT_TRUE(p.readEntry(e, data));
    EXPECT_EQ(data.size(), 0);
}

TEST(KyPackageTest, BadEntryRecordsFailTheirReadOnly) {
    std::string raw = "abcdefghij";
    auto record = [&](uint32_t rawSize, uint32_t storedSize, uint16_t code) {
        KyPackageEntry e;
        e.rawSize = rawSize;
        e.storedSize = storedSize;
        // Capped at ten so that hashing stays inside raw when the record claims 12 or 0xfffffff0
        // bytes.
        e.hash = hashFnv32(raw.data(), int32_t(rawSize < 10 ? rawSize : 10), kFnv32Basis);
        e.version = 1;
        e.compression = code;
        return e;
    };
    KyPackageWriter w;
    w.addRawEntry("KyTest/storedShort", raw.data(), 10, record(12, 10, 0));  // stored size differs from raw size
    w.addRawEntry("KyTest/zlibJunk", raw.data(), 10, record(10, 10, 1));
    w.addRawEntry("KyTest/lzmaJunk", raw.data(), 10, record(10, 10, 2));
    w.addRawEntry("KyTest/snappyJunk", raw.data(), 10, record(10, 10, 3));
    // As a signed 32-bit number 0xfffffff0 is -16, so a size check done in signed arithmetic would
    // take this for a small entry.
    w.addRawEntry("KyTest/huge", raw.data(), 10, record(0xfffffff0u, 10, 1));
    auto bytes = build(w);
    KyPackage p;
    // The stored ranges all lie inside the file, so the package opens; a bad record costs only its
    // own entry.
    ASSERT_TRUE(openBytes(p, bytes));
    for (const char* name : {"storedShort", "zlibJunk", "lzmaJunk", "snappyJunk", "huge"}) {
        KyPackageEntry e;
        ASSERT_EQ(p.findEntry("KyTest", name, "", e), KyPackage::kFound);
        KyArray<uint8_t> data;
        EXPECT_FALSE(p.readEntry(e, data)) << name;
    }
}

TEST(KyPackageTest, SizesPointingOutsideTheFileAreRefused) {
    std::string raw = "payload";
    KyPackageEntry e;
    e.rawSize = e.storedSize = 7;
    e.hash = hashFnv32(raw.data(), 7, kFnv32Basis);
    e.version = 1;
    // In the last case 60 + 0xfffffff0 wraps to 44 in 32 bits, which looks like a valid end inside
    // the file. The bounds check has to survive that.
    struct Case { const char* what; uint32_t offset; uint32_t stored; } cases[] = {
        {"offset past the end", 1u << 20, 7},
        {"stored size past the end", 60, 1u << 20},
        {"offset plus size wraps", 60, 0xfffffff0u},
    };
    for (const auto& c : cases) {
        KyPackageEntry bad = e;
        bad.offset = c.offset;
        bad.storedSize = c.stored;
        KyPackageWriter w;
        w.addRawEntry("KyTest/x", raw.data(), 7, bad);
        auto bytes = build(w);
        KyPackage p;
        EXPECT_FALSE(openBytes(p, bytes)) << c.what;
        EXPECT_FALSE(p.isOpen());
    }
    // The directory itself outside the file, with a correct header hash.
    KyPackageWriter w;
    w.addEntry("KyTest/x", raw.data(), 7, 1, 0);
    auto base = build(w);
    // Field 8 is the directory offset and 16 its size. An offset of 0xffffffff plus the size wraps
    // to one less than the size, so the sum alone would seem to fit.
    for (auto [field, value] : {std::pair{8u, 0x10000000u}, std::pair{16u, 0x10000000u}, std::pair{8u, 0xffffffffu}}) {
        auto bad = base;
        kyWriteLe32(bad.data() + field, value);
        rehashHeader(bad);
        KyPackage p;
        EXPECT_FALSE(openBytes(p, bad)) << field;
    }
    // An entry count larger than the directory holds.
    auto bad = base;
    // The directory bytes and their hash are unchanged; only the count claims a second entry, so
    // reading the records must stop at the directory's end.
    kyWriteLe32(bad.data() + 12, 2);
    rehashHeader(bad);
    KyPackage p;
    EXPECT_FALSE(openBytes(p, bad));
}

TEST(KyPackageTest, KeyWithoutTerminatorInsideTheDirectoryIsRefused) {
    // One entry of 40 bytes: a 40-byte key and no zero byte; the directory hash is correct.
    std::vector<uint8_t> b(60, 0);
    // Both hashes are correct, so the refusal has to come from the search for the key's end, which
    // must not run past these 40 bytes.
    std::vector<uint8_t> dir(40, 'k');
    b.insert(b.end(), dir.begin(), dir.end());
    kyWriteLe32(b.data() + 0, kPackageMagic);
    kyWriteLe32(b.data() + 4, 6);
    kyWriteLe32(b.data() + 8, 60);
    kyWriteLe32(b.data() + 12, 1);
    kyWriteLe32(b.data() + 16, 40);
    kyWriteLe32(b.data() + 20, hashFnv32(dir.data(), 40, kFnv32Basis));
    rehashHeader(b);
    KyPackage p;
    EXPECT_FALSE(openBytes(p, b));
}

TEST(KyPackageTest, PackageFileOnDisk) {
    KyPackageWriter w;
    w.setSku("Full");
    // Two bytes cannot get smaller under zlib, so this also covers a codec request that does not
    // pay off.
    w.addEntry("KyDBAsset/ConfigDB", "{}", 2, 1, 1);
    std::string path = testing::TempDir() + "ky_package_test.apf";
    ASSERT_TRUE(w.writeFile(path.c_str()));
    KyPackage p;
    ASSERT_TRUE(p.open(path.c_str()));
    KyPackageEntry e;
    ASSERT_EQ(p.findEntry("KyDBAsset", "ConfigDB", "", e), KyPackage::kFound);
    KyArray<uint8_t> data;
    ASSERT_TRUE(p.readEntry(e, data));
    EXPECT_EQ(text(data), "{}");
    KyPackage missing;
    EXPECT_FALSE(missing.open((path + ".none").c_str()));
    std::remove(path.c_str());
}
