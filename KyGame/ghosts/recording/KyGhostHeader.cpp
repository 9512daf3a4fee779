/*
 * Writes the header field by field; the order of the writes is the layout, so whatever reads it
 * must follow the same order.
 */
#include "KyGhostHeader.h"

void KyGhostHeader::write(KyBinaryDataWriter& writer) const {
    writer.writeString(boat.c_str());
    for (int32_t level : statLevels) writer.writeValue(level);
    writer.writeString(driver.c_str());
    writer.writeString(decal.c_str());
    writer.writeValue(decalNumber);
    for (const KyColor& c : colors) writer.writeData(&c, 4);
    for (float v : {position.x, position.y, position.z, rotation.x, rotation.y, rotation.z}) writer.writeValue(v);
}
