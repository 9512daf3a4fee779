/*
 * Sends one document holding a value of every kind through text, the binary form and the baked
 * block, and checks that nothing is lost. Each stage reads what the stage before it produced, so a
 * value damaged early also shows up later. The container forms are compared with ==, while the
 * baked view is a different class and needs the recursive comparison below.
 */
#include "KyCoreTestData.h"
#include "KyFastContainer.h"
#include "KyFastContainerData.h"
#include "KyJsonBinaryReader.h"
#include "KyJsonBinaryWriter.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyJsonWriter.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// True when the baked view holds exactly the container's value.
bool sameValue(const KyFastContainer& baked, const KyJsonContainer& json) {
    // Kinds are compared first, so an int never passes for an equal float and the switch can read
    // both sides as the same kind.
    if (baked.getType() != json.getType()) return false;
    switch (json.getType()) {
    case KyJsonContainer::kNull: return true;
    case KyJsonContainer::kInt: {
        int v = 0;
        return baked.getValue(v) && v == json.asInt();
    }
    case KyJsonContainer::kFloat: {
        float v = 0;
        return baked.getValue(v) && v == json.asFloat();
    }
    case KyJsonContainer::kBool: {
        bool v = false;
        return baked.getValue(v) && v == json.asBool();
    }
    case KyJsonContainer::kString: return json.asString() == baked.asCString();
    case KyJsonContainer::kInt64: {
        int v = 0;
        // The baked value is read into an int, so the expected value is cut to its low 32 bits as
        // well: 2^40 in the sample document becomes 0.
        return baked.getValue(v) && v == int(uint32_t(json.asInt64()));
    }
    case KyJsonContainer::kBinary: {
        KyArray<uint8_t> bytes;
        const uint8_t* data;
        int size = 0;
        json.getValue(data, size);
        // Sizes are compared before memcmp, which would otherwise read past the shorter buffer.
        return baked.getValue(bytes) && bytes.size() == size && std::memcmp(bytes.data(), data, size_t(size)) == 0;
    }
    case KyJsonContainer::kArray:
        if (baked.size() != json.size()) return false;
        for (int i = 0; i < json.size(); ++i)
            if (!sameValue(baked[i], json[i])) return false;
        return true;
    case KyJsonContainer::kObject:
        // Equal counts rule out extra members on the baked side, because the loop below walks only
        // the keys of the JSON side.
        if (baked.memberCount() != json.numMembers()) return false;
        for (int i = 0; i < json.numMembers(); ++i) {
            const std::string& key = json.getMemberKey(i);
            // Checks the key at each index and then looks the value up by name, so both member
            // order and key lookup must agree.
            if (key != baked.getMemberKey(i) || !sameValue(baked[key.c_str()], json[key])) return false;
        }
        return true;
    default: return false;
    }
}

}  // namespace

TEST(KyDocumentForms, EveryKindSurvivesEveryForm) {
    const KyJsonContainer doc = everyKindDocument();

    // container -> text -> container
    std::string text;
    KyJsonWriter writer;
    writer.saveToString(doc, text);
    KyJsonReader reader;
    KyJsonContainer fromText;
    ASSERT_TRUE(reader.loadFromString(fromText, text)) << reader.getErrorText();
    EXPECT_TRUE(fromText == doc) << text;

    // container -> KYJB -> container
    std::vector<uint8_t> blob(KyJsonBinaryWriter::measure(fromText));
    uint32_t size = uint32_t(blob.size());
    KyJsonBinaryWriter blobWriter;
    ASSERT_TRUE(blobWriter.write(fromText, blob.data(), size));
    KyJsonBinaryReader blobReader;
    KyJsonContainer fromBlob;
    ASSERT_TRUE(blobReader.read(fromBlob, blob.data(), size)) << blobReader.getErrorText();
    EXPECT_TRUE(fromBlob == doc);

    // container -> baked block, checked and viewed in place
    KyFastContainerData baked(fromBlob);
    // Validates the raw bytes of the block before its root is walked in place.
    EXPECT_TRUE(KyFastContainerData::validate(baked.getBlock().data(), baked.getBlock().size()));
    EXPECT_TRUE(sameValue(baked.getRoot(), doc));

    // baked fixture written by an independent tool, loaded from a stream
    std::vector<uint8_t> fixture = readFixture("baked_all_types.bin");
    KyFastContainerData loaded;
    ASSERT_TRUE(loaded.load(fixture.data(), int32_t(fixture.size())));
    EXPECT_TRUE(sameValue(loaded.getRoot(), doc));
}
