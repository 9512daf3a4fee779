#pragma once
// Root of the polymorphic classes of the object model: deleting through a
// KyBaseObj pointer runs the whole chain of destructors.
class KyBaseObj {
public:
    virtual ~KyBaseObj() = default;
};
