/*
 * Table helpers that return a new Hashtable and leave their input unchanged.
 */
#include "Utils.h"

namespace ExitGames {
namespace LoadBalancing {
namespace Utils {

using namespace Common;

// Drops byte keys, which mark built-in properties: {255:"Al", "hp":5} becomes {"hp":5}. Null
// values are kept, since a merge needs them to delete entries.
Hashtable filterCustomProperties(const Hashtable& properties) {
    Hashtable out;
    for (unsigned i = 0; i < properties.getSize(); ++i) {
        const Object& key = properties.getKeys()[i];
        if (key.getType() == TypeCode::STRING && key.getDimensions() == 0) out.put(key, properties.getValueAt(i));
    }
    return out;
}

Hashtable removeNullValues(const Hashtable& properties) {
    Hashtable out;
    for (unsigned i = 0; i < properties.getSize(); ++i)
        if (!properties.getValueAt(i).isNull()) out.put(properties.getKeys()[i], properties.getValueAt(i));
    return out;
}

}  // namespace Utils
}  // namespace LoadBalancing
}  // namespace ExitGames
