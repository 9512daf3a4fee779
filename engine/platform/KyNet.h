#pragma once
// Start-up and clean-up of the platform's sockets for the realtime
// networking client, an engine component created after the render queue.
// A failed init stops start-up.
#include "KySystemComponent.h"

class KyNet : public KySystemComponent {
public:
    static KyNet* instance() { return s_instance; }
    virtual bool init() { return true; }

protected:
    KyNet() { s_instance = this; }
    ~KyNet() override {
        if (s_instance == this) s_instance = nullptr;
    }

private:
    inline static KyNet* s_instance = nullptr;
};
