// libs: ky_ui
// "PageLayoutDB" entries as the page-layout entity reads them: any JSON
// text, taken as one entry (an object's "Elements" array of text, image
// and space elements, or anything else), rebuilds the page; the page then
// scrolls, is dragged by touches whose points and actions come from the
// input's bytes, and is drawn, without a fault, a non-finite position or a
// negative content height. Without drawing utilities the text elements
// measure 0 and nothing is queued; without an asset factory images have
// no texture.
#include "KyHash.h"
#include "KyJsonContainer.h"
#include "KyJsonReader.h"
#include "KyParams.h"
#include "KyProperty.h"
#include "KyScriptComponent.h"
#include "KyUIPageLayoutEntity.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    KyJsonContainer doc;
    KyJsonReader reader;
    if (!reader.loadFromString(doc, text.c_str())) return 0;
    KyUIPageLayoutEntity page;
    page.rebuild(doc);
    page.rebuild(doc["SnapViewHelp"]);
    if (!(page.getContentHeight() >= 0.0f) || !std::isfinite(page.getContentHeight())) std::abort();
    page.postLoad();
    page.getScript()->fire("StartScroll");
    // The bytes drive a few frames: ticks and touches of any index and action.
    for (size_t i = 0; i + 4 <= size && i < 256; i += 4) {
        KyParams tick;
        tick.addFloat(float(data[i]) / 64.0f);
        page.handleEvent(hashFnv32("OnUITick"), tick);
        KyParams touch;
        touch.addInt(data[i + 1] & 1);
        touch.addInt(data[i + 1] >> 6);
        touch.addVector2(KyVector2(float(data[i + 2]) / 200.0f - 0.1f, float(data[i + 3]) / 200.0f - 0.1f));
        page.handleEvent(hashFnv32("OnUITouch"), touch);
        if (data[i] == 0xff) page.getScript()->fire("ResetScroll");
        if (!std::isfinite(page.getDrawOffset())) std::abort();
        page.drawPage(1.0f);
    }
    return 0;
}
