// libs: ky_frontend
// The career carousels over their data, as one text of JSON parts between
// "%%" lines: SeriesDB, the "Events" rows, MultiEventDB, ConstantDB and the
// user data ("Stats", "MultiEventData"). Both overviews build their items;
// every item is read, centred, chosen and refused; the strip is laid out
// after every tier is asked for (and a few that are not there) and tapped
// across. A tier must list only series that exist, each series in at most
// one tier, and the strip's sizes must stay finite.
#include "KyEventOverviewEntity.h"
#include "KyGameConfig.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyParams.h"
#include "KyScriptComponent.h"
#include "KySeriesOverviewEntity.h"
#include "KySheetFuzz.h"
#include "KyStatsManager.h"
#include "KyStorageManager.h"
#include "KyUI.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
KyJsonContainer part(const std::vector<std::string>& parts, size_t i) {
    KyJsonContainer doc;
    KyJsonReader reader;
    if (i >= parts.size() || !reader.loadFromString(doc, parts[i])) doc.clear();
    return doc;
}

void check(bool ok) {
    if (!ok) std::abort();
}

void checkStrip(const KySeriesOverviewEntity& series) {
    std::vector<int> seen(size_t(series.getItemCount()), 0);
    for (const KySeriesOverviewEntity::KyOverviewTier& tier : series.getTiers())
        for (int32_t s : tier.series) {
            check(s >= 0 && s < series.getItemCount());
            check(++seen[size_t(s)] == 1);
        }
    check(std::isfinite(series.getContentWidth()) && std::isfinite(series.getStripBox().width));
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    KyStorageManager::create();
    KyGameUtil::create();
    KyStatsManager::create();
    KyUI::create()->setAuthoringSize(1620.0f, 1080.0f);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<std::string> parts = splitParts(std::string(reinterpret_cast<const char*>(data), size));
    KyGameUtil& util = *KyGameUtil::instance();
    KyStorageManager& storage = *KyStorageManager::instance();
    util.setDatabase("SeriesDB", part(parts, 0));
    util.setSheet("Events", part(parts, 1));
    util.setDatabase("MultiEventDB", part(parts, 2));
    util.setDatabase("ConstantDB", part(parts, 3));
    storage.getUserData() = part(parts, 4);
    storage.getGameData().clear();
    KyGameConfig::current() = KyGameConfig();

    KySeriesOverviewEntity series;
    series.onLoadFinished();
    checkStrip(series);
    const int32_t seriesCount = series.getItemCount();
    for (int32_t i = 0; i < seriesCount && i < 64; ++i) {
        KyHorizontalListItemData d;
        series.getItem(i, d);
        series.onItemSelected(i);
        series.onItemChosen(i);
        series.onItemLocked(i);
    }
    const int32_t tiers = int32_t(series.getTiers().size());
    for (int32_t t = -2; t < tiers + 2 && t < 66; ++t) {
        KyParams p;
        p.addInt(t);
        series.getScript()->fire("SelectTier", p);
        checkStrip(series);
        for (float x = 0.0f; x <= 1.0f; x += 0.125f) series.onUITouch(0, 1, KyVector2(x, 0.25f));
    }

    for (const KySeriesOverviewEntity::KyOverviewSeriesItem& item : series.getSeries()) {
        KyGameConfig::current().seriesName = item.name;
        KyEventOverviewEntity events;
        events.onLoadFinished();
        for (int32_t i = 0; i < events.getItemCount() && i < 64; ++i) {
            KyHorizontalListItemData d;
            events.getItem(i, d);
            events.onItemSelected(i);
            events.onItemChosen(i);
            events.onItemLocked(i);
            events.onMultiEventAnswer("OnB", i);
        }
        events.onPreRelease();
        if (&item - series.getSeries().data() >= 8) break;
    }
    util.setCurrentMultiEventName("");
    return 0;
}
