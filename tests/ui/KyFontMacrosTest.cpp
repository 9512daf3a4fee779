// Text macros through the text renderer's expansion: set macros, "STRING:"
// ids, names no handler knows, the version from the build date; and image
// macros re-pointing a texture asset.
#include "KyDateTime.h"
#include "KyFontMacrosImpl.h"
#include "KyFontText.h"
#include "KyGfxImageMacros.h"
#include "KyStringDB.h"
#include "KyTextTestContent.h"
#include "KyTexture.h"
#include "KyTextureAsset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The string database is up before any expansion, because the STRING: cases look their ids up in
// the opened content. Greeting itself contains [[WHO]], so its case also needs the WHO macro set
// beforehand.
TEST(FontMacros, ExpansionThroughTheHandler) {
    KyTextTestContent content;
    ASSERT_TRUE(content.open({{"en", R"({"Strings": {"Greeting": "Hi [[WHO]]"}})"}}, ""));
    KyScopedComponent<KyStringDB> strings(std::in_place);
    ASSERT_TRUE(strings->init());
    KyScopedComponent<KyFontMacros> macros(std::in_place);
    ASSERT_TRUE(macros->init());
    auto* impl = static_cast<KyFontMacrosImpl*>(macros.get());
    // The list borrows the pointer that macros owns, so macros has to outlive the expandMacros
    // calls below.
    const std::vector<KyFontMacroHandler*> handlers = {impl};

    macros->setMacro("WHO", "Ann");
    macros->setMacroFormat("LAP", "%d/%d", 2, 3);
    EXPECT_EQ(macros->getMacro("LAP"), "2/3");
    // Asking directly for a macro that was not set gives an empty string, whereas expanding an
    // unknown name in a text leaves the name without its brackets.
    EXPECT_EQ(macros->getMacro("NEVER_SET"), "");
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"[[STRING:Greeting]]!", "Hi Ann!"},   // a string's own macros expand too
        {"[[STRING:Missing]]", "@Missing"},
        {"<[[UNKNOWN]]>", "<UNKNOWN>"},         // drawn bare
        {"Lap [[LAP]]", "Lap 2/3"},
    };
    for (const auto& c : cases) EXPECT_EQ(KyFontText::expandMacros(c.in, handlers), c.out) << c.in;

    KyDateTime date;
    getBuildDate(date);
    char expected[32];
    // Built from the same build date the macro uses, so the check holds on whatever day the test
    // is compiled. Year, month and day are padded to two digits: 5 March 2024 gives 1.24.03.05.
    std::snprintf(expected, sizeof(expected), "1.%02d.%02d.%02d", date.year % 100, date.month, date.day);
    EXPECT_EQ(macros->getMacro("APP_VERSION"), expected) << "the metadata's 1.YY.MM.DD";
    KyDateTime october;
    october.year = 2016;
    october.month = 10;
    october.day = 14;
    EXPECT_EQ(KyFontMacrosImpl::expandVersion("1.YY.MM.DD", october), "1.16.10.14");
    // Each YY pair is replaced on its own by the year modulo 100, so YYYY is no four-digit year:
    // 2016 gives 16 twice, hence 1616.
    EXPECT_EQ(KyFontMacrosImpl::expandVersion("YYYY-MM", october), "1616-10");
}

TEST(GfxImageMacros, OneReferenceAndEachTextureShown) {
    KyTextTestContent content;
    ASSERT_TRUE(content.open({{"en", "{}"}}, ""));
    KyScopedComponent<KyGfxImageMacros> images(std::in_place);
    ASSERT_TRUE(images->init());
    // This reference belongs to the test and keeps the asset readable after the macros are gone,
    // until releaseAsset below.
    KyTextureAsset* holder = content.factory->createAsset<KyTextureAsset>("UIMacro/SelectedTrack");
    ASSERT_NE(holder, nullptr);
    KyTexture* a = content.gfx->createTexture(4, 4, 0, KyGfxFormat::Rgba8, KyTextureParams{});
    KyTexture* b = content.gfx->createTexture(8, 8, 0, KyGfxFormat::Rgba8, KyTextureParams{});
    ASSERT_TRUE(a && b);
    images->setMacro("UIMacro/SelectedTrack", a);
    EXPECT_EQ(holder->getTexture(), a) << "every holder of the asset sees the new texture";
    images->setMacro("UIMacro/SelectedTrack", b);
    EXPECT_EQ(holder->getTexture(), b);
    // Two setMacro calls on one name still add a single reference: 1 for the test plus 1 for the
    // macros.
    EXPECT_EQ(holder->getRefCount(), 2) << "the test's and one held by the macros";
    images->setMacroTextureAsset("UIMacro/SelectedTrack", "TrackPicture");
    EXPECT_EQ(holder->getRefCount(), 2);
    images->setMacro("UIMacro/NoSuchImage", a);
    EXPECT_EQ(images->getAsset("UIMacro/NoSuchImage"), nullptr) << "no asset, no effect";
    // Destroying the macros drops their reference, taking the count from 2 to 1. The count is read
    // before releaseAsset, while the test still holds the asset.
    images.reset();
    EXPECT_EQ(holder->getRefCount(), 1);
    content.factory->releaseAsset(holder);
    a->removeRef();
    b->removeRef();
}
