#pragma once
// Root of the polymorphic classes: a virtual destructor only.

class KyBaseObj {
public:
    virtual ~KyBaseObj() = default;
};
