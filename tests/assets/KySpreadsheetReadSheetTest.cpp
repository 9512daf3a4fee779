// Game tables read through the factory as spreadsheets: the rows readers
// copy keep every cell as the text gave it, a table is found by its asset
// name, and the collision material's "Surface Type" offers the names of the
// "Surfaces" sheet.
#include "KyCollisionMaterialAsset.h"
#include "KyJsonContainer.h"
#include "KySheetContentRoot.h"
#include "KySpreadsheetAsset.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The choices of the schema's "Surface Type" entry.
std::vector<std::string> readSheetTestSurfaceChoices() {
    KyJsonContainer schema;
    // The schema is built anew on each call, so the choices follow whichever content root is alive
    // at that moment.
    KyCollisionMaterialAsset::schema(KyJsonContainer(), schema);
    // This refers into the local schema, so the names are copied out as strings before the
    // function returns.
    const KyJsonContainer& properties = schema["Properties"];
    std::vector<std::string> names;
    for (int i = 0; i < properties.size(); ++i) {
        // If no entry has this name the result is an empty list, the same as for an entry without
        // choices.
        if (properties[i]["Name"].asString() != "Surface Type") continue;
        const KyJsonContainer& choices = properties[i]["Choices"];
        for (int c = 0; c < choices.size(); ++c) names.push_back(choices[c].asString());
    }
    return names;
}

}  // namespace

TEST(KySpreadsheetReadSheet, CopiedRowsKeepEveryCellAsTheTextGaveIt) {
    // Removing #Note at index 1 shifts the later columns left, so Count is read at 1, Big at 2 and
    // Scale at 3. The last line merely resembles a marker and stays as an ordinary row, the
    // fourth.
    KySheetContentRoot content({{"Mixed", "Name\t#Note\tCount\tBig\tScale\n007\tdropped\t12\t4294967296\t1e3\n"
                                          "x\t\t-7\t\t1.25\n<-- not a marker\n"}});
    KyJsonContainer rows;
    // Fatal checks here and on the sizes stop the test before the indexing below could run on
    // missing rows or cells.
    ASSERT_TRUE(KySpreadsheetAsset::readSheet("Mixed", rows));
    ASSERT_EQ(rows.size(), 4);
    ASSERT_EQ(rows[0].size(), 4) << "the '#' column is gone";
    EXPECT_EQ(rows[0][1].asString(), "Count");
    const KyJsonContainer& first = rows[1];
    EXPECT_EQ(first[0].getType(), KyJsonContainer::kString);
    EXPECT_EQ(first[0].asString(), "007") << "a name of digits with a leading zero stays a name";
    EXPECT_EQ(first[1].getType(), KyJsonContainer::kInt);
    EXPECT_EQ(first[1].asInt(), 12);
    EXPECT_EQ(first[2].getType(), KyJsonContainer::kInt64);
    EXPECT_EQ(first[2].asInt64(), 4294967296LL);
    EXPECT_EQ(first[3].getType(), KyJsonContainer::kFloat);
    EXPECT_FLOAT_EQ(first[3].asFloat(), 1000.0f);
    const KyJsonContainer& second = rows[2];
    ASSERT_EQ(second.size(), 4);
    EXPECT_EQ(second[1].asInt(), -7);
    EXPECT_EQ(second[2].getType(), KyJsonContainer::kNull) << "an empty piece";
    EXPECT_FLOAT_EQ(second[3].asFloat(), 1.25f);
    EXPECT_EQ(rows[3][0].asString(), "<-- not a marker");

    // rows still holds the four rows of the first read, so this also shows that a failed read
    // empties its output.
    EXPECT_FALSE(KySpreadsheetAsset::readSheet("Absent", rows));
    EXPECT_EQ(rows.getType(), KyJsonContainer::kNull);
}

TEST(KySpreadsheetReadSheet, OnlyTheExportBlockIsRead) {
    // The lines before and after the markers have the same two-cell shape as the table, so a
    // reader that ignored the markers would give four rows instead of two.
    KySheetContentRoot content({{"Events", "working notes\t1\n<-- begin export -->\nEvent\tEXP\nLake\t100\n"
                                           "<-- end export -->\nDraft\t5\n"},
                                {"Blank", "\n\t\t\n"}});
    KyJsonContainer rows;
    ASSERT_TRUE(KySpreadsheetAsset::readSheet("Events", rows));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0].asString(), "Event");
    EXPECT_EQ(rows[1][0].asString(), "Lake");
    // A blank table and an absent one both leave rows null; the return value alone tells them
    // apart.
    ASSERT_TRUE(KySpreadsheetAsset::readSheet("Blank", rows)) << "an empty table exists";
    EXPECT_EQ(rows.getType(), KyJsonContainer::kNull);
}

TEST(KySpreadsheetReadSheet, TheSurfaceTypeChoicesAreTheSurfacesNames) {
    {
        // The inner scope ends this content root before the next is made, so the second half
        // cannot find the "Surfaces" table of the first. The row "0.1" has no Name cell and still
        // yields an entry, which keeps the choices in step with the sheet's rows.
        KySheetContentRoot content({{"Surfaces", "Friction\tName\n0.5\tDefault\n0.8\tRock\n0.1\n1\t007\n"}});
        EXPECT_EQ(readSheetTestSurfaceChoices(), (std::vector<std::string>{"Default", "Rock", "", "007"}))
            << "found by header wherever the column stands; a short row gives the empty name";
    }
    KySheetContentRoot none({{"Other", "Name\nDefault\n"}});
    EXPECT_TRUE(readSheetTestSurfaceChoices().empty()) << "no \"Surfaces\" sheet, no choices";
}
