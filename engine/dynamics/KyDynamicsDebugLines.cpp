/*
 * Collects line ends in one list per colour word during a debug pass, then replays them for each
 * view. beginLines must run before a new pass, or its lines add to the old ones. drawView leaves
 * the lists unchanged, so several views can draw the same pass.
 */
#include "KyDynamicsDebugLines.h"

#include "KyCamera.h"
#include "KyGfx.h"
#include "KyGfxDrawParams.h"
#include "KyGfxUtil.h"

#include <algorithm>

void KyDynamicsDebugLines::beginLines() {
    // Empties the lists but keeps the colour entries, so colours hold their place from pass to
    // pass.
    for (auto& entry : m_lines) entry.second.clear();
}

void KyDynamicsDebugLines::drawLine(const KyVector3& from, const KyVector3& to, const KyColor& color) {
    const uint32_t word = color.toWord();
    auto it = std::find_if(m_lines.begin(), m_lines.end(), [word](const auto& e) { return e.first == word; });
    // Inserting may move the entries, so the iterator is taken from the result.
    if (it == m_lines.end()) it = m_lines.insert(m_lines.end(), {word, {}});
    it->second.push_back(from);
    it->second.push_back(to);
}

size_t KyDynamicsDebugLines::getLineCount() const {
    size_t n = 0;
    for (const auto& entry : m_lines) n += entry.second.size() / 2;
    return n;
}

void KyDynamicsDebugLines::drawView(const KyGfxDrawParams& params) const {
    KyGfxUtil* util = KyGfxUtil::instance();
    if (!util || !params.camera || params.flag) return;
    const KyMatrix& viewProj = params.camera->getViewProjection();
    // Whole lines in each queued draw.
    const size_t chunk = size_t(KyGfxUtil::kMaxDrawPoints & ~1);
    for (const auto& [word, points] : m_lines)
        for (size_t at = 0; at < points.size(); at += chunk)
            util->drawPrimitives3d(KyGfxPrimitiveType::LineList, KyColor::fromWord(word), points.data() + at,
                                   int(std::min(points.size() - at, chunk)), viewProj);
}
