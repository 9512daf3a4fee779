#pragma once
// The shader description routines shared by shader and material assets:
// reading a description file below the file root, and turning an asset's
// data values into the macro set a description's switches define.
//
// Macro rules, per "Parameters" entry in order ("Type"):
//   "Feature"        only a true data value turns it on (its "Default" is the
//                    schema's only); then Name = "" and its own "Parameters"
//                    are processed with the same data;
//   "Constant"       the data's text, else "Default"; Name = text when not empty;
//   "BoolParameter"  the data's bool, else "Default"; Name = "" when true;
//   "EnumParameter"  the data's choice, else "Default", looked up in "Choices";
//                    Name = that member's text when it exists and is not empty.
// Other types add nothing. A later entry of the same name replaces the text.
#include <map>
#include <string>

class KyJsonContainer;

using KyShaderMacroSet = std::map<std::string, std::string>;

class KyShaderMacros {
public:
    // Reads "<file root><name>"; false when the name would leave the root or
    // the file cannot be read or parsed.
    static bool loadJsonFile(const std::string& name, KyJsonContainer& container);
    static void build(const KyJsonContainer& data, const KyJsonContainer& description, KyShaderMacroSet& macros);
};
