// The font database: defaults of an entry that names only its font, colours
// without alpha, forced case, fonts that do not exist, names that are not
// in the database, and a missing "FontDB".
#include "KyFont.h"
#include "KyFontDB.h"
#include "KyHash.h"
#include "KyParseJson.h"
#include "KyTextTestContent.h"

#include <gtest/gtest.h>

namespace {
const char* const kFontDBTestData = R"({
    "Plain": {"FontAsset": "DejaVuSans"},
    "Styled": {"FontAsset": "DejaVuSans", "Size": 30, "Weight": 80, "Color": {"R": 10, "G": 20, "B": 30},
               "OutlineColor": {"R": 1, "G": 2, "B": 3, "A": 4}, "ForceUC": true, "ForceLC": true,
               "TabSize": 2, "Stretch": 0.5, "Slant": 0.25, "Softness": "soft"},
    "Upper": {"ForceUC": true, "ForceLC": false},
    "Ghost": {"FontAsset": "NoSuchFont", "Size": 12}
})";

bool fontDBTestSameColor(const KyColor& a, const KyColor& b) {
    return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a;
}
}  // namespace

TEST(FontDB, EntriesFromTheDatabase) {
    KyTextTestContent content;
    ASSERT_TRUE(content.open({{"en", "{}"}}, kFontDBTestData));
    KyScopedComponent<KyFontDB> db(std::in_place);
    ASSERT_TRUE(db->init());
    EXPECT_EQ(db->getEntryCount(), 4);

    const KyFontDB::KyEntry& plain = db->getFont("Plain");
    ASSERT_NE(plain.getFont(), nullptr) << "the shipped font loads on the recording device";
    const KyFontDrawParams& p = plain.params;
    EXPECT_EQ(p.flags, 0);
    EXPECT_EQ(p.size, 16.0f);
    EXPECT_EQ(p.weight, 100.0f);
    EXPECT_EQ(p.softness, 5.0f);
    EXPECT_TRUE(fontDBTestSameColor(p.color, KyColor(255, 255, 255, 255)));
    EXPECT_EQ(p.outlineWeight, 0.0f);
    EXPECT_EQ(p.tabSize, 8);
    EXPECT_EQ(p.stretch, 1.0f);
    EXPECT_EQ(p.slant, 0.0f);

    const KyFontDrawParams& s = db->getFont("Styled").params;
    EXPECT_EQ(s.flags, 3) << "both forced cases";
    EXPECT_EQ(s.size, 30.0f);
    EXPECT_EQ(s.weight, 80.0f);
    EXPECT_EQ(s.softness, 5.0f) << "a value of the wrong kind keeps the default";
    EXPECT_TRUE(fontDBTestSameColor(s.color, KyColor(10, 20, 30, 255))) << "no \"A\": alpha stays 255";
    EXPECT_TRUE(fontDBTestSameColor(s.outlineColor, KyColor(1, 2, 3, 4)));
    EXPECT_EQ(s.tabSize, 2);
    EXPECT_EQ(s.stretch, 0.5f);
    EXPECT_EQ(s.slant, 0.25f);
    EXPECT_EQ(db->getFont("Upper").params.flags, 1);

    EXPECT_EQ(db->getFont("Ghost").getFont(), nullptr) << "a font asset that does not exist";
    EXPECT_EQ(db->getFont("Ghost").params.size, 12.0f);
    const KyFontDB::KyEntry& unknown = db->getFont("NotThere");
    EXPECT_EQ(unknown.getFont(), nullptr);
    EXPECT_EQ(unknown.params.size, 16.0f);

    // A later member of the same name hash overwrites only what it sets, and
    // a new font asset replaces the reference the entry held.
    db->loadEntries(parse(R"({"Plain": {"Size": 40}})"));
    EXPECT_EQ(db->getFont("Plain").params.size, 40.0f);
    EXPECT_NE(db->getFont("Plain").getFont(), nullptr);
    EXPECT_EQ(db->getFont("Plain").fontAsset->getRefCount(), 2) << "Plain and Styled";
    db->loadEntries(parse(R"({"Plain": {"FontAsset": "DejaVuSans"}})"));
    EXPECT_EQ(db->getFont("Plain").fontAsset->getRefCount(), 2);
}

TEST(FontDB, InitFailsWithoutTheDatabase) {
    KyTextTestContent content;
    ASSERT_TRUE(content.open({{"en", "{}"}}, ""));
    KyScopedComponent<KyFontDB> db(std::in_place);
    EXPECT_FALSE(db->init()) << "content without its font database";
    EXPECT_EQ(db->getFont("Default").getFont(), nullptr);
    db.reset();
    content.close();
    // A run without content has no databases at all: it goes on without fonts.
    KyScopedComponent<KyAssetFactory> empty(std::in_place);
    ASSERT_TRUE(empty->init(nullptr, "Full"));
    KyScopedComponent<KyFontDB> bare(std::in_place);
    EXPECT_TRUE(bare->init());
}
