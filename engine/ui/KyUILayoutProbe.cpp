/*
 * Records what is drawn through one current instance: the static report functions append to it,
 * while font texts arrive through onText. Owners and layers are stacks whose top tags whatever is
 * recorded next, so the begin and end calls must nest around the drawing. Records add up until
 * clear() empties them.
 */
#include "KyUILayoutProbe.h"

#include "KyFontDraw.h"
#include "KyGfxUtil.h"
#include "KyMatrix.h"

void KyUILayoutProbe::install() {
    s_current = this;
    KyFontDraw::setObserver(this);
}

KyUILayoutProbe::~KyUILayoutProbe() {
    // Another probe may have been installed since; it then stays current and stays the font draw's
    // observer.
    if (s_current != this) return;
    s_current = nullptr;
    KyFontDraw::setObserver(nullptr);
}

int KyUILayoutProbe::reportWidget(Kind kind, const std::string& name, const KyRect& rect) {
    if (!s_current) return 0;
    const KyGfxUtil* util = KyGfxUtil::instance();
    return reportWidget(kind, name, rect, util ? util->getMatrix() : KyMatrix::kIdentity);
}

int KyUILayoutProbe::reportWidget(Kind kind, const std::string& name, const KyRect& rect, const KyMatrix& m) {
    if (!s_current) return 0;
    Widget w;
    // An id is the widget's index plus one, so id 3 is m_widgets[2] and 0 stays free for none.
    // After clear() the ids start at 1 again.
    w.id = int(s_current->m_widgets.size()) + 1;
    w.kind = kind;
    w.name = name;
    w.layer = s_current->m_layers.empty() ? 0 : s_current->m_layers.back();
    // Just the matrix's scale and translation are applied: x 0.5 under scale 2 and translation -1
    // gives 0.
    w.rect = KyRect(rect.x * m[0][0] + m[3][0], rect.y * m[1][1] + m[3][1], rect.width * m[0][0],
                    rect.height * m[1][1]);
    s_current->m_widgets.push_back(w);
    return w.id;
}

void KyUILayoutProbe::beginOwner(int id) {
    if (s_current) s_current->m_owners.push_back(id);
}

void KyUILayoutProbe::endOwner() {
    if (s_current && !s_current->m_owners.empty()) s_current->m_owners.pop_back();
}

void KyUILayoutProbe::beginLayer(const std::string& name) {
    if (!s_current) return;
    s_current->m_layerNames.push_back(name);
    // The size after the push is the layer's number; names outlive endLayer, so a number is not
    // used twice before clear().
    s_current->m_layers.push_back(int(s_current->m_layerNames.size()));
}

void KyUILayoutProbe::endLayer() {
    if (s_current && !s_current->m_layers.empty()) s_current->m_layers.pop_back();
}

void KyUILayoutProbe::reportMissingPicture(const std::string& what) {
    if (s_current) s_current->m_missing.push_back(what);
}

void KyUILayoutProbe::clear() {
    m_widgets.clear();
    m_texts.clear();
    m_missing.clear();
    m_owners.clear();
    m_layers.clear();
    m_layerNames.clear();
}

void KyUILayoutProbe::onText(const KyFontDrawObserver::Text& text) {
    Text t;
    static_cast<KyFontDrawObserver::Text&>(t) = text;
    t.owner = m_owners.empty() ? 0 : m_owners.back();
    t.layer = m_layers.empty() ? 0 : m_layers.back();
    m_texts.push_back(t);
}
