#pragma once
// The root of the networking client's object tree: everything with a text form.
namespace ExitGames {
namespace Common {

class JString;

// typeToString gives "(" + the cleaned class name + ")"; toString appends the
// object's text to retStr, each value prefixed with its type when asked.
class ToString {
public:
    virtual ~ToString() = default;
    virtual JString typeToString() const;
    virtual JString& toString(JString& retStr, bool withTypes = false) const = 0;
    JString toString(bool withTypes = false) const;
};

// The class name of a compiler run-time name with namespaces, class keys and
// spaces removed and "*" shown as "[]": ExitGames::Common::JVector<ExitGames::Common::JString>
// gives JVector<JString>.
JString cleanTypeName(const JString& name);
// The demangled run-time name of a type (from typeid(...).name()).
JString demangledTypeName(const char* mangled);
}  // namespace Common
}  // namespace ExitGames
