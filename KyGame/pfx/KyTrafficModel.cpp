/*
 * Gives a traffic vehicle its own paint on models it shares with others. Switching sets picks one
 * colour per model; drawing writes those colours into the shared instances just before each draw,
 * since another vehicle may have left its own there.
 */
#include "KyTrafficModel.h"

#include "KyDataUtil.h"
#include "KyGfxDrawParams.h"
#include "KyJsonContainer.h"
#include "KyMatrix.h"
#include "KyRand.h"
#include "KyTrafficModelSet.h"

void KyTrafficModel::setModelSet(KyTrafficModelSet* set) {
    if (set == m_set) return;
    m_set = set;
    m_colors.clear();
    if (!set) return;
    const KyJsonContainer& models = set->getEntry()["Models"];
    const int count = models.getType() == KyJsonContainer::kArray ? models.size() : 0;
    for (int i = 0; i < count && i < KyTrafficModelSet::kMaxRecords; ++i) {
        const KyJsonContainer& colors = models[i]["Colors"];
        const int n = colors.getType() == KyJsonContainer::kArray ? colors.size() : 0;
        float total = 0.0f;
        for (int k = 0; k < n; ++k) {
            float w = 0.0f;
            KyDataUtil::getValue(colors[k]["Weight"], w);
            total += w;
        }
        KyColor color{255, 255, 255, 255};
        // Weights that are missing or add up to nothing leave the model white.
        if (total > 1.1920929e-7f) {
            float x = KyRand::global().range(0.0f, total);
            for (int k = 0; k < n; ++k) {
                float w = 0.0f;
                KyDataUtil::getValue(colors[k]["Weight"], w);
                // Weights 1 and 3 total 4; a roll of 2.5 fails the first test, drops to 1.5 and
                // picks the second colour.
                if (x < w) {
                    KyDataUtil::getValue(colors[k]["Diffuse"], color);
                    break;
                }
                x -= w;
            }
        }
        // Pushed even for a model without colours, so that index i here matches index i in
        // getModels().
        m_colors.push_back(color);
    }
}

void KyTrafficModel::draw(const KyMatrix& vehicle, const KyGfxDrawParams& params) {
    if (!m_set) return;
    const float d = (vehicle.getTranslation() - params.eye).length();
    // Negated so that a NaN distance draws nothing either.
    if (!(d < m_set->getDrawDistance())) return;
    const auto& models = m_set->getModels();
    for (size_t i = 0; i < models.size(); ++i) {
        if (i < m_colors.size()) models[i]->instance.color = m_colors[i];
        models[i]->instance.draw(models[i]->placement * vehicle, params, d);
    }
    for (const auto& record : m_set->getCoronas()) record->corona.draw(record->placement * vehicle, params);
}
