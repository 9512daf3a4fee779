#include "KyLayoutDraw.h"

KyLayoutDraw::Hooks& KyLayoutDraw::hooks() {
    static Hooks h;
    return h;
}

namespace {
// Built at start-up, so the hook list shows these before their first use.
[[maybe_unused]] const KyLayoutDraw::Hooks& g_listed = KyLayoutDraw::hooks();
}  // namespace
