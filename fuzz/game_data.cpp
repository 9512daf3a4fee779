// libs: ky_career
// The game utilities' and the tips' lookups over data of any shape. The
// input's parts, split at lines "%%": ConstantDB, BoatDB and TipDB as JSON,
// the "Boats", "Colors" and "Skins" sheets as tab-separated text (read as
// the game reads a sheet), the shared data's "Tips" state as JSON and the
// "Tracks" sheet (the challenge's set-up reads it). Every
// lookup runs on them; none may crash or answer a number that is not finite,
// a price that is no multiple of 10, or a colour whose alpha is not 255.
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KySheetFuzz.h"
#include "KyTipManager.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
KyJsonContainer gameDataJson(const std::string& text) {
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text)) doc.clear();
    return doc;
}

void gameDataCheck(bool ok) {
    if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> parts = splitParts(std::string(reinterpret_cast<const char*>(data), size));
    parts.resize(8);
    KyGameUtil* util = KyGameUtil::create();
    util->setDatabase("ConstantDB", gameDataJson(parts[0]));
    util->setDatabase("BoatDB", gameDataJson(parts[1]));
    util->setSheet("Boats", sheetRows(parts[3]));
    util->setSheet("Colors", sheetRows(parts[4]));
    util->setSheet("Skins", sheetRows(parts[5]));
    util->setSheet("Tracks", sheetRows(parts[7]));

    // Every string cell of the sheets serves as a boat, stat, skin and colour name.
    std::vector<std::string> names = {"", "Speed", "Accel", "Top Speed"};
    for (const char* sheet : {"Boats", "Colors", "Skins"}) {
        const KyJsonContainer& rows = util->getSheet(sheet);
        for (int r = 0; r < rows.size() && names.size() < 64; ++r)
            for (int c = 0; c < rows[r].size() && names.size() < 64; ++c)
                if (rows[r][c].getType() == KyJsonContainer::kString) names.push_back(rows[r][c].asString());
    }
    int32_t level = 0;
    KyGameUtil::hooks().getStatLevel = [&level](const std::string&, const std::string&) { return level; };
    for (const std::string& boat : names)
        for (size_t s = 0; s < 6 && s < names.size(); ++s) {
            const std::string& stat = names[s];
            for (float at : {0.0f, 1.0f, 7.5f, -3.0f}) {
                float value = 0.0f;
                if (util->getBoatStatValue(boat, at, stat, value)) gameDataCheck(std::isfinite(value));
                if (KyGameUtil::getBoatPerformance(boat, at, stat.c_str(), "Top Speed", value))
                    gameDataCheck(std::isfinite(value));
            }
            for (int32_t l : {0, 1, 5, -7, 2147483647}) {
                level = l;
                gameDataCheck(util->getUpgradePrice(boat, stat) % 10 == 0);
            }
        }
    KyGameUtil::hooks().getStatLevel = nullptr;
    for (int32_t d : {-1, 0, 2, 2147483647}) util->getMaxStatLevelForDifficulty(d);
    for (const std::string& name : names) {
        KyColor c;
        util->lookupColor(name.c_str(), c);
        gameDataCheck(c.a == 255);
        std::string decal;
        KyColor c1, c2, c3;
        if (util->getSkinColors(name, decal, c1, c2, c3)) gameDataCheck(c1.a == 255 && c2.a == 255 && c3.a == 255);
    }
    util->getTrackVotes() = {3, 1, 4, 1, 5};
    for (int32_t cycle : {0, 1, -2, 2147483647}) {
        util->setVoteCycle(cycle);
        for (int32_t slot : {0, 2, -1, 2147483647}) util->getTrackVoteChoice(slot);
    }
    util->getHighlightColor(0.5f);
    KyGameUtil::hooks().setShadowSplits = [](float, float, float) {};
    for (const std::string& name : names) util->applyShadowSplits(name.c_str());
    KyGameUtil::hooks().setShadowSplits = nullptr;

    const KyJsonContainer tips = gameDataJson(parts[2]), state = gameDataJson(parts[6]);
    for (float r : {0.0f, 0.5f, 0.99999994f}) {
        const std::string id = KyTipManager::chooseTip(tips["Tips"], state, r);
        gameDataCheck(id.empty() || tips["Tips"].hasMember(id.c_str()));
    }
    for (const char* event : {"", "Event", "E1"}) util->isEventLocked(event);
    util->release();
    util->resetInstance();
    delete util;
    return 0;
}
