#pragma once
// A list of names offered as choices (the font database's fonts, the audio
// system's event names). The owning service installs one where a property
// family reads it; names stay valid until the list changes.
#include <cstdint>

class KyNameSourceIF {
public:
    virtual ~KyNameSourceIF() = default;
    virtual int32_t getNameCount() const = 0;
    virtual const char* getName(int32_t index) const = 0;
};
