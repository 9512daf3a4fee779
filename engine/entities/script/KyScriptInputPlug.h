#pragma once
// An input plug: execute calls the handler (normally a member function of
// the owning entity) with the parameters it was fired with. An input
// without a handler answers none.
#include "KyScriptPlug.h"

#include <functional>

class KyScriptInputPlug : public KyScriptPlug {
public:
    using Handler = std::function<KyRetVal(const KyParams&)>;

    KyScriptInputPlug(const char* name, int32_t returnType, const KyParamDecl& params)
        : KyScriptPlug(name, returnType, params) {}

    bool isInput() const override { return true; }
    KyRetVal execute(const KyParams& params) override;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    template <typename T>
    void setHandler(T* owner, KyRetVal (T::*fn)(const KyParams&)) {
        m_handler = [owner, fn](const KyParams& p) { return (owner->*fn)(p); };
    }
    // A handler that answers nothing.
    template <typename T>
    void setHandler(T* owner, void (T::*fn)(const KyParams&)) {
        m_handler = [owner, fn](const KyParams& p) {
            (owner->*fn)(p);
            return KyRetVal::none();
        };
    }

private:
    Handler m_handler;
};
