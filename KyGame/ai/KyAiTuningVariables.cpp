/*
 * Fills one boat's tuning in two steps: the sheet row gives the brain and personality names and
 * the skill, and the personality name then selects the database entry that gives the rest. The
 * short load fetches both documents and passes them to the long one. Apart from hasPersonality,
 * which is set anew each time, a value is overwritten only when a usable cell or key is found, so
 * defaults or earlier results survive gaps in the data.
 */
#include "KyAiTuningVariables.h"

#include "KyAssetFactory.h"
#include "KyDBAsset.h"
#include "KyDataUtil.h"
#include "KySpreadsheetAsset.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {
// The database's document; empty when there is none.
KyJsonContainer loadDB(const char* name) {
    KyJsonContainer data;
    KyAssetFactory::readDatabase(name, data);
    return data;
}

// Converts into a local first, so "out" keeps its value when the entry is null or the conversion
// fails.
void readFloat(const KyJsonContainer& v, float& out) {
    float f = 0.0f;
    if (v.getType() != KyJsonContainer::kNull && KyDataUtil::getValue(v, f)) out = f;
}
}  // namespace

// The result points into the personalities container, so it is usable only while that container
// lives and stays unchanged.
const KyJsonContainer* KyAiTuningVariables::findPersonality(const KyJsonContainer& personalities,
                                                            const std::string& name) {
    if (name.empty() || personalities.getType() != KyJsonContainer::kObject || !personalities.hasMember(name.c_str()))
        return nullptr;
    return &personalities[name.c_str()];
}

void KyAiTuningVariables::load(const std::string& opponentName) {
    KyJsonContainer sheet;
    KySpreadsheetAsset::readSheet("Opponents", sheet);
    load(opponentName, sheet, loadDB("PersonalityDB"));
}

void KyAiTuningVariables::load(const std::string& opponentName, const KyJsonContainer& sheet,
                               const KyJsonContainer& personalities) {
    const std::string name = opponentName.empty() ? "Default" : opponentName;
    if (sheet.getType() == KyJsonContainer::kArray && sheet.size() > 0) {
        const KyJsonContainer& header = sheet[0];
        // Finds a column by its title, so the sheet's column order is free; -1 means no such
        // title, and the first of two equal titles wins.
        auto column = [&](const char* title) {
            for (int c = 0; c < header.size(); ++c)
                if (header[c].getType() == KyJsonContainer::kString && header[c].asString() == title) return c;
            return -1;
        };
        // The data row's index + 1; an unknown name leaves row 0, the header.
        int row = 0;
        const int nameCol = column("Name");
        for (int r = 1; nameCol >= 0 && r < sheet.size(); ++r) {
            const KyJsonContainer& cell = sheet[r][nameCol];
            if (cell.getType() == KyJsonContainer::kString && cell.asString() == name) {
                row = r;
                break;
            }
        }
        // With row 0 each title is read as its own value: personalityName becomes "Personality",
        // while the skill cell, a text there, changes nothing.
        const KyJsonContainer& cells = sheet[row];
        auto text = [&](const char* title, std::string& out) {
            const int c = column(title);
            if (c >= 0 && cells[c].getType() == KyJsonContainer::kString) out = cells[c].asString();
        };
        text("Personality", personalityName);
        text("Brain", brainName);
        const int skillCol = column("Skill");
        if (skillCol >= 0) {
            const KyJsonContainer& cell = cells[skillCol];
            // Held inside the int range; a cell that is not a finite number
            // leaves the skill as it was.
            constexpr double kLow = double(INT32_MIN), kHigh = double(INT32_MAX);
            // The bounds are doubles because a double holds every 32-bit integer exactly. The cast
            // drops the fraction and is defined only inside the range: 2.9 gives 2, and 3000000000
            // is held at 2147483647.
            if (cell.getType() == KyJsonContainer::kInt || cell.getType() == KyJsonContainer::kInt64)
                skill = int32_t(std::clamp(double(cell.asInt64()), kLow, kHigh));
            else if (cell.getType() == KyJsonContainer::kFloat && std::isfinite(cell.asFloat()))
                skill = int32_t(std::clamp(double(cell.asFloat()), kLow, kHigh));
        }
    }
    const KyJsonContainer* p = findPersonality(personalities, personalityName);
    hasPersonality = p != nullptr;
    if (!p) return;
    readFloat((*p)["ReactionTime"], reactionTime);
    readFloat((*p)["ThrottleDownFrequency"], throttleDownFrequency);
    readFloat((*p)["ThrottleDownBendiness"], throttleDownBendiness);
    readFloat((*p)["MaximumLead"], maximumLead);
    readFloat((*p)["AirborneControlCoeff"], airborneControlCoeff);
    if (p->hasMember("Performance")) {
        const KyJsonContainer& perf = (*p)["Performance"];
        // Set by the block's presence alone, even if some of its four keys are missing.
        hasPerformance = true;
        readFloat(perf["Acceleration"], acceleration);
        readFloat(perf["TopSpeed"], topSpeed);
        readFloat(perf["Traction"], traction);
        readFloat(perf["PowerSlide"], powerSlide);
    }
}
