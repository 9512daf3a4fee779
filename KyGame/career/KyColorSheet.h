#pragma once
// Paint colours by name from the "Colors" sheet: row 0 names the columns
// ("Name", "R", "G", "B"), each later row one colour. A channel cell may be
// an int (taken as is), a float (truncated toward zero; one that is not
// finite or lies beyond the 64-bit range reads 0) or a 64-bit int; each is
// stored as its low 8 bits, anything else as 0. Alpha is always 255.
#include "KyColor.h"

class KyJsonContainer;

class KyColorSheet {
public:
    // Opaque black and false when the sheet has no row of that name.
    static bool lookup(const KyJsonContainer& rows, const char* name, KyColor& out);
    // The same on the "Colors" database of the asset factory.
    static bool lookup(const char* name, KyColor& out);
};
