/*
 * Gives objects a text form and a readable type name. The name comes from the runtime type, is
 * demangled, and is then stripped of keywords, spaces and qualifiers.
 */
#include "ToString.h"

#include <cxxabi.h>

#include <cstdlib>
#include <initializer_list>
#include <typeinfo>

#include "JString.h"

namespace ExitGames {
namespace Common {

JString ToString::typeToString() const {
    return JString(u"(") + cleanTypeName(demangledTypeName(typeid(*this).name())) + JString(u")");
}

JString ToString::toString(bool withTypes) const {
    JString s;
    toString(s, withTypes);
    return s;
}

JString demangledTypeName(const char* mangled) {
    int status = 0;
    char* d = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    JString r(status == 0 && d ? d : mangled);
    // The demangler allocates its result with malloc; on failure the pointer is null, which free
    // accepts.
    std::free(d);
    return r;
}

JString cleanTypeName(const JString& name) {
    JString s = name;
    // The lone space comes last, because the keywords are matched together with their trailing
    // space.
    for (const EG_CHAR* key : {u"class ", u"struct ", u"union ", u"enum ", u" "}) s = s.replace(JString(key), JString());
    s = s.replace(JString(u"*"), JString(u"[]"));
    // Removes one qualifier per pass, from the right: A::B<C::D> becomes A::B<D>, then B<D>.
    for (;;) {
        const unsigned q = s.lastIndexOf(EG_CHAR(u':'));
        if (q == 0xFFFFFFFFu) break;
        // The last "<" or "," in front of that colon: one further right belongs
        // to a later template argument, whose qualifier a later pass removes.
        const unsigned lt = q ? s.lastIndexOf(EG_CHAR(u'<'), q - 1) : 0xFFFFFFFFu;
        const unsigned comma = q ? s.lastIndexOf(EG_CHAR(u','), q - 1) : 0xFFFFFFFFu;
        long long b = -1;
        if (lt != 0xFFFFFFFFu) b = lt;
        if (comma != 0xFFFFFFFFu && (long long)comma > b) b = comma;
        JString head;
        if (b + 1 <= (long long)q) head = s.substring(0, unsigned(b + 1));
        s = head + s.substring(q + 1);
    }
    return s;
}

}  // namespace Common
}  // namespace ExitGames
