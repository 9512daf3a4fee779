// XML assets: the stored text parses with its white space kept, the reader
// moves past exactly the text, and short or malformed data fails in place.
#include "KyBinaryDataReader.h"
#include "KyBinaryDataWriter.h"
#include "KyXmlAsset.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The count is passed separately from the text so that a test can store a length that disagrees
// with it. The trailing value gives the reader something to land on.
KyArray<uint8_t> xmlAssetBytes(const std::string& text, uint32_t count) {
    KyArray<uint8_t> bytes;
    KyBinaryDataWriter writer(&bytes);
    writer.writeValue(count);
    writer.writeData(text.data(), int32_t(text.size()));
    writer.writeValue(uint32_t(0xC0FFEE));  // what follows the asset's data
    return bytes;
}

TEST(KyXmlAsset, KeepsWhiteSpaceAndStopsAfterItsText) {
    const std::string text = "<Root a=\"1\"><Line>  two  spaces\n</Line><Empty/></Root>";
    const KyArray<uint8_t> bytes = xmlAssetBytes(text, uint32_t(text.size()));
    KyXmlAsset asset;
    KyBinaryDataReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(asset.load(reader));
    const TiXmlElement* root = asset.getDocument().RootElement();
    ASSERT_NE(root, nullptr);
    EXPECT_STREQ(root->Attribute("a"), "1");
    // TinyXML condenses white space by default, which would shorten this text, so the load has to
    // turn that off.
    EXPECT_STREQ(root->FirstChildElement("Line")->GetText(), "  two  spaces\n");
    uint32_t after = 0;
    ASSERT_TRUE(reader.read(after));
    EXPECT_EQ(after, 0xC0FFEEu);
    asset.unload();
    EXPECT_EQ(asset.getDocument().RootElement(), nullptr);
}

TEST(KyXmlAsset, ShortOrMalformedDataFailsWithoutMovingTheReader) {
    // The cases are a count beyond the eight bytes that follow it, a wrongly closed element, an
    // empty text and an unfinished tag.
    const std::string good = "<a/>";
    const struct {
        std::string text;
        uint32_t count;
    } cases[] = {{good, 1000}, {"<a><b></a>", 10}, {"", 0}, {"<a", 2}};
    for (const auto& c : cases) {
        const KyArray<uint8_t> bytes = xmlAssetBytes(c.text, c.count);
        KyXmlAsset asset;
        KyBinaryDataReader reader(bytes.data(), bytes.size());
        EXPECT_FALSE(asset.load(reader)) << c.text;
        // The offset returns to before the count, not just to the start of the text, so a failed
        // load consumes nothing.
        EXPECT_EQ(reader.getOffset(), 0) << c.text;
        EXPECT_EQ(asset.getDocument().RootElement(), nullptr);
    }
}

}  // namespace
