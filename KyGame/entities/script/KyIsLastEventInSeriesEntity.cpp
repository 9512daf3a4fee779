/*
 * A script node that branches on whether the current event closes its series. The trigger handler
 * gathers the sheet and the current names, and a static function that depends only on its
 * arguments decides. Rows of one series must stand together in the sheet, since only the next row
 * is looked at.
 */
#include "KyIsLastEventInSeriesEntity.h"

#include "KyGameConfig.h"
#include "KyGameData.h"
#include "KyGameUtil.h"
#include "KyJsonContainer.h"
#include "KyScriptComponent.h"

const KyTypeRecord KyIsLastEventInSeriesEntity::kTypeRecord{"KyIsLastEventInSeriesEntity", &KyEntity::kTypeRecord};

KyIsLastEventInSeriesEntity::KyIsLastEventInSeriesEntity() : KyEntity(0) {
    m_script = addComponent(new KyScriptComponent(this, 100, true));
    m_script->addInputPlug("Trigger", KyParamDecl(), this, &KyIsLastEventInSeriesEntity::onTrigger);
    m_script->addOutputPlug("True", KyParamDecl());
    m_script->addOutputPlug("False", KyParamDecl());
}

bool KyIsLastEventInSeriesEntity::isLastInSeries(const KyJsonContainer& events, const std::string& event,
                                                 const std::string& series) {
    // A sheet that is not an array counts as having no rows, so it is never indexed.
    const int32_t rows = events.getType() == KyJsonContainer::kArray ? events.size() : 0;
    // The current row; past the last one when the event has none.
    int32_t row = 1;
    while (row < rows && KyGameUtil::sheetCell(events, events[row], "Event").asString() != event) ++row;
    std::string next;
    // With 5 rows, an event in row 3 reads row 4, but one in row 4 has no next row and leaves the
    // name empty. An event that was not found stops at row 5 and ends the same way.
    if (row + 1 < rows) {
        const KyJsonContainer& cell = KyGameUtil::sheetCell(events, events[row + 1], "Series");
        if (cell.getType() == KyJsonContainer::kString) next = cell.asString();
    }
    // An empty name differs from any named series, so the end of the sheet counts as the end of
    // the series.
    return next != series;
}

KyRetVal KyIsLastEventInSeriesEntity::onTrigger(const KyParams& params) {
    const KyGameConfig& config = KyGameConfig::current();
    const bool last = isLastInSeries(KyGameData::sheet("Events"), config.eventName, config.seriesName);
    m_script->fire(last ? "True" : "False", params);
    return KyRetVal::none();
}
