#pragma once
// An output plug. Without a return type, execute runs every connected input
// by index from the first, re-reading the count after each call (inputs
// connected while firing run too), and answers none. With a return type it
// asks its one connection and answers what that input answers (none when
// unconnected). Every handler receives the same parameters.
#include "KyScriptPlug.h"

class KyScriptOutputPlug : public KyScriptPlug {
public:
    KyScriptOutputPlug(const char* name, int32_t returnType, const KyParamDecl& params)
        : KyScriptPlug(name, returnType, params) {}

    bool isInput() const override { return false; }
    KyRetVal execute(const KyParams& params) override;
};
