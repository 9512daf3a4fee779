/*
 * Picks the element class from the "Type" string of a JSON object and builds it from that same
 * object. The caller owns the result and must expect null.
 */
#include "KyUIPageLayoutElement.h"

#include "KyJsonContainer.h"
#include "KyUIPageLayoutImageElement.h"
#include "KyUIPageLayoutSpaceElement.h"
#include "KyUIPageLayoutTextElement.h"

#include <cstring>

KyUIPageLayoutElement* KyUIPageLayoutElement::create(const KyJsonContainer& element) {
    std::string type;
    element["Type"].getValue(type);
    if (type == "Text") return new KyUIPageLayoutTextElement(element);
    if (type == "Image") return new KyUIPageLayoutImageElement(element);
    if (type == "Space") return new KyUIPageLayoutSpaceElement(element);
    return nullptr;
}
