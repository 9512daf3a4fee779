// The surface table as the game loads it: the "Surfaces" spreadsheet of the
// asset factory, read when the contact manager is made.
#include "KyContactManager.h"
#include "KySheetContentRoot.h"

#include <gtest/gtest.h>

#include <cstdint>

// Columns are found by their header names, so their order is free: R, G and B stand apart here.
// Rows may end in \r\n or \n, and those outside the begin and end markers are ignored.
TEST(SurfaceSheet, TheContactManagerReadsTheExportedRowsByHeader) {
    KySheetContentRoot content({{"Surfaces", "draft\t0.9\t1\n"
                                             "<-- begin export -->\n"
                                             "#Comment\tR\tName\tFriction\tG\tB\tImpactSfx\tScrapePfx\r\n"
                                             "soft\t10\tSand\t0.5\t20\t30\tThud\tDust\r\n"
                                             "\t1\tRock\t1e0\t2\n"
                                             "hard\t5\t007\t+4\n"
                                             "<-- end export -->\n"
                                             "late\t9\tLate\t0.1\n"}});
    // The content root must exist before the manager, which reads the sheet in its constructor.
    KyContactManager manager;
    ASSERT_EQ(manager.getSurfaceCount(), 3) << "only the rows of the export block";
    const KyContactManager::KySurface& sand = manager.getSurface(0);
    EXPECT_EQ(sand.name, "Sand");
    EXPECT_FLOAT_EQ(sand.friction, 0.5f);
    // Red 10, green 20 and blue 30 come from three separate columns, and alpha is set to 255.
    EXPECT_EQ(sand.color.toWord(), KyColor(10, 20, 30, 255).toWord());
    EXPECT_EQ(sand.impactSfx, "Thud");
    EXPECT_EQ(sand.scrapePfx, "Dust");
    EXPECT_EQ(sand.scrapeSfx, "") << "no such column";
    const KyContactManager::KySurface& rock = manager.getSurface(1);
    // The cell is "1e0", so exponents are understood.
    EXPECT_FLOAT_EQ(rock.friction, 1.0f);
    EXPECT_EQ(rock.color.toWord(), KyColor(1, 2, 0, 255).toWord()) << "the missing B cell reads 0";
    EXPECT_EQ(rock.impactSfx, "") << "a row that ends early reads empty";
    const KyContactManager::KySurface& named = manager.getSurface(2);
    EXPECT_EQ(named.name, "007") << "a name of digits stays a name";
    EXPECT_FLOAT_EQ(named.friction, 0.0f) << "\"+4\" is no number";
    EXPECT_EQ(manager.getSurfaceIndex("Rock"), 1);
    EXPECT_EQ(manager.getSurfaceIndex("007"), 2);
    // An unknown name gives 0, which is also Sand's index, so callers cannot tell a miss from the
    // first surface.
    EXPECT_EQ(manager.getSurfaceIndex("Late"), 0) << "rows after the block are not read";
    EXPECT_EQ(manager.getSurfaceIndex("soft"), 0) << "the comment column is no name";
}

// The factory holds another sheet but no "Surfaces". One default record is still made, so surface
// 0, the index returned for unknown names, exists.
TEST(SurfaceSheet, WithoutTheSheetOneFrictionlessRecordRemains) {
    KySheetContentRoot content({{"Reverbs", "Name\nGeneric\n"}});
    KyContactManager manager;
    ASSERT_EQ(manager.getSurfaceCount(), 1);
    EXPECT_EQ(manager.getSurface(0).name, "");
    EXPECT_FLOAT_EQ(manager.getSurface(0).friction, 0.0f);
}
