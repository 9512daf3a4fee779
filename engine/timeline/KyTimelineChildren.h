#pragma once
// The load and save shared by a timeline's layers, a layer's tracks and a
// track's keys: a list of children, each tagged with its type's class name
// and made again through the timeline factory when read. Main thread only.
#include "KyFastContainer.h"
#include "KyJsonContainer.h"
#include "KyLog.h"

#include <string>
#include <vector>

class KyTimelineChildren {
public:
    // The children `list` holds (an array; anything else holds none): each
    // made by `make(typeName)` from its element's `typeKey` member, given to
    // `adopt`, then loaded from the element. An element whose type `make`
    // does not make is logged as "<owner>: a <what> left out: unknown <what>
    // type <name>" and skipped.
    template <typename Make, typename Adopt>
    static void load(const KyFastContainer& list, const char* typeKey, const char* owner, const char* what, Make make,
                     Adopt adopt) {
        if (list.getType() != KyJsonContainer::kArray) return;
        for (int i = 0; i < list.size(); ++i) {
            const KyFastContainer element = list[i];
            auto* child = make(element[typeKey].asCString());
            if (!child) {
                kyLog("%s: a %s left out: unknown %s type %s\n", owner, what, what,
                      element[typeKey].getType() == KyJsonContainer::kString ? element[typeKey].asCString() : "(none)");
                continue;
            }
            adopt(child);
            child->load(element);
        }
    }

    // Each child appended to `list` with its class name under `typeKey`.
    template <typename Child>
    static void save(KyJsonContainer& list, const std::vector<Child*>& children, const char* typeKey) {
        for (const Child* child : children) {
            KyJsonContainer& element = list.append();
            element[typeKey].putValue(child->getTypeRecord()->className);
            child->save(element);
        }
    }

    // "Guid" and "Name" into guid and name where they are strings; the
    // others keep their values.
    static void loadGuidAndName(const KyFastContainer& data, std::string& guid, std::string& name);
    static void saveGuidAndName(KyJsonContainer& json, const std::string& guid, const std::string& name);
};
