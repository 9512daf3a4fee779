#pragma once
// The physics world's debug lines for the screen: the debug drawer hands
// its lines here while the world draws itself (once a frame, the dynamics
// service's draw handler), and each normal view then draws the lines of the
// last pass with its camera, so that every viewport shows them. Lines are
// kept by colour, in the order the colours came. Main thread only.
#include "KyColor.h"
#include "KyDynamicsDebugDrawer.h"
#include "KyVector3.h"

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

struct KyGfxDrawParams;

class KyDynamicsDebugLines final : public KyDynamicsLineSink {
public:
    void beginLines() override;
    void drawLine(const KyVector3& from, const KyVector3& to, const KyColor& color) override;
    // A normal view draws the lines with its camera; reflections do not.
    void drawView(const KyGfxDrawParams& params) const;

    // Line ends of the last pass, two a line, by colour word.
    const std::vector<std::pair<uint32_t, std::vector<KyVector3>>>& getLines() const { return m_lines; }
    size_t getLineCount() const;
    void clear() { m_lines.clear(); }

private:
    std::vector<std::pair<uint32_t, std::vector<KyVector3>>> m_lines;
};
