#pragma once
// The layout preview of the box-shaped trigger volumes (trigger boxes and
// the camera box counter): one solid light-green box over the layout
// component's local bounds, drawn in the owner's world frame with its world
// scale applied. Draws nothing without a draw target, a camera or an
// installed solid-box hook. Main thread only.
class Ky3dLayoutComponent;
class KyTransformComponent;
struct Ky3dLayoutDrawParams;

class KyTriggerLayoutBox {
public:
    static void draw(const Ky3dLayoutDrawParams& params, const KyTransformComponent& transform,
                     const Ky3dLayoutComponent& layout);
};
