#pragma once
// A UI entity's drawing in a layout view of its screen: one callback taking
// whether the entity is the selected one. Entity types set it in their
// constructor; the layout view calls draw for every entity of the screen.
#include "KyComponent.h"

#include <functional>

class Ky2dLayoutComponent : public KyComponent {
public:
    static const KyTypeRecord kTypeRecord;
    using DrawFunction = std::function<void(bool selected)>;

    explicit Ky2dLayoutComponent(KyEntity* owner, DrawFunction draw = {})
        : KyComponent(owner), drawFunction(std::move(draw)) {}

    const KyTypeRecord* getTypeRecord() const override { return &kTypeRecord; }
    const char* getShortName() const override { return "2dLayout"; }

    void draw(bool selected) const {
        if (drawFunction) drawFunction(selected);
    }

    DrawFunction drawFunction;
};
