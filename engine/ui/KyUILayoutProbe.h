#pragma once
// What a frame of the UI put where, for the layout checks: every text the
// font draw was given (its box, what its glyphs cover, the widget it belongs
// to) and the rectangles of the widgets that report themselves (buttons and
// list items a player can focus, bars, strips). Rectangles are screen
// fractions after the 2D matrix, y down. While no probe is installed the
// widgets' reports cost a null test. Main thread only.
#include "KyFontDrawObserver.h"
#include "KyRect.h"

#include <string>
#include <vector>

struct KyMatrix;

class KyUILayoutProbe final : public KyFontDrawObserver {
public:
    enum class Kind { kFocusable, kBar, kStrip, kPanel };
    struct Widget {
        int id = 0;
        Kind kind = Kind::kFocusable;
        std::string name;
        KyRect rect;
        int layer = 0;
    };
    struct Text : KyFontDrawObserver::Text {
        int owner = 0;  // the widget drawing it (0: none)
        int layer = 0;
    };

    // Installs this probe (as the font draw's observer too); the destructor
    // takes it out.
    void install();
    ~KyUILayoutProbe() override;
    static KyUILayoutProbe* current() { return s_current; }

    // A widget's rectangle in the caller's space (the current 2D matrix
    // maps it); its id, for the texts it draws between beginOwner and
    // endOwner. 0 without a probe.
    static int reportWidget(Kind kind, const std::string& name, const KyRect& rect);
    // The same under the given 2D matrix.
    static int reportWidget(Kind kind, const std::string& name, const KyRect& rect, const KyMatrix& m);
    static void beginOwner(int id);
    static void endOwner();
    // beginOwner for a scope.
    struct Owner {
        explicit Owner(int id) { beginOwner(id); }
        ~Owner() { endOwner(); }
        Owner(const Owner&) = delete;
        Owner& operator=(const Owner&) = delete;
    };
    // What is drawn between these lies over everything before it (a pop-up
    // over its screen, a toast): widgets and texts are laid out against
    // others of their own layer only. Layers are numbered from 1 in the
    // order they begin; 0 is the screen's.
    static void beginLayer(const std::string& name);
    static void endLayer();
    const std::vector<std::string>& layerNames() const { return m_layerNames; }
    // An image that drew with no texture: `what` names the asset.
    static void reportMissingPicture(const std::string& what);

    void clear();
    const std::vector<Widget>& widgets() const { return m_widgets; }
    const std::vector<Text>& texts() const { return m_texts; }
    const std::vector<std::string>& missingPictures() const { return m_missing; }

    void onText(const KyFontDrawObserver::Text& text) override;

private:
    inline static KyUILayoutProbe* s_current = nullptr;
    std::vector<Widget> m_widgets;
    std::vector<Text> m_texts;
    std::vector<std::string> m_missing;
    std::vector<int> m_owners;
    std::vector<int> m_layers;
    std::vector<std::string> m_layerNames;
};
