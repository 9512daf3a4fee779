#pragma once
// Static per-class record: the class name and the record of the base class
// (null at a root). Entities, components and assets return theirs from a
// virtual getTypeRecord; every class also exposes it as `kTypeRecord`.
struct KyTypeRecord {
    const char* className;
    const KyTypeRecord* parent;

    // True when `base` lies on this record's parent chain (itself included).
    // Records are compared by address, never by name.
    bool isA(const KyTypeRecord* base) const {
        for (const KyTypeRecord* r = this; r; r = r->parent)
            if (r == base) return true;
        return false;
    }
};
