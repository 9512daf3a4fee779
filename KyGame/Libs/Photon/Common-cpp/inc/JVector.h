/*
 * Keeps elements in raw storage whose capacity may exceed the number of live elements. Slots below
 * mSize are handled by assignment, while slots at or above it must be filled by placement new, and
 * every change of mSize has to match a construction or destruction. Adding grows the storage by a
 * fixed increment through ensureCapacity. Indexed access goes through verifyIndex, which logs a
 * bad index, and outOfRange then supplies a stand-alone element.
 */
#pragma once
// The client's growable array. Storage comes from the client's
// allocator; elements 0 to size - 1 are constructed.
#include <new>
#include <type_traits>
#include <typeinfo>

#include "Base.h"
#include "Logger.h"
#include "MemoryManagement.h"
#include "UTF8String.h"

namespace ExitGames {
namespace Common {

namespace JVectorText {
// The element's text for JVector::toString.
template <typename E>
void append(JString& s, const E& e, bool withTypes) {
    if constexpr (std::is_base_of_v<ToString, E>) {
        if constexpr (std::is_same_v<E, JString>) {
            (void)withTypes;
            e.toString(s, false);
        } else {
            e.toString(s, withTypes);
        }
    } else if constexpr (std::is_same_v<E, bool>) {
        // bool must be tested before the integral branches, because it is itself an unsigned
        // integral type and would otherwise print as a number.
        s += JString(e ? u"true" : u"false");
    } else if constexpr (std::is_integral_v<E> && std::is_signed_v<E>) {
        s.append((long long)e);
    } else if constexpr (std::is_integral_v<E>) {
        JString t;
        t = (unsigned int)e;
        s += t;
    } else if constexpr (std::is_floating_point_v<E>) {
        s.append(double(e));
    } else {
        (void)withTypes;
        s += JString(u"?");
    }
}
}  // namespace JVectorText

template <typename Etype>
class JVector : public Base {
public:
    explicit JVector(unsigned int initialCapacity = 40, unsigned int capacityIncrement = 10)
        : mSize(0), mCapacity(initialCapacity), mIncrement(capacityIncrement), mpData(allocateStorage(initialCapacity)) {}
    JVector(const Etype* carray, unsigned int elementCount, unsigned int capacityIncrement = 10)
        : mSize(0), mCapacity(elementCount), mIncrement(capacityIncrement), mpData(allocateStorage(elementCount)) {
        for (unsigned int i = 0; i < elementCount; ++i) new (mpData + i) Etype(carray[i]);
        mSize = elementCount;
    }
    // Starts as an empty vector without storage, so the assignment has nothing to destroy and,
    // seeing the null pointer, allocates the other's capacity.
    JVector(const JVector& other) : Base(other), mSize(0), mCapacity(0), mIncrement(other.mIncrement), mpData(nullptr) {
        *this = other;
    }
    ~JVector() override {
        destroyElements();
        MemoryManagement::photonDeallocate(mpData);
    }

    JVector& operator=(const JVector& other) {
        if (this == &other) return *this;
        // Storage is reused only when this vector is empty and large enough. An empty vector of
        // capacity 40 assigned from one of capacity 20 keeps 40, whereas a non-empty one is
        // reallocated and ends with 20.
        if (mSize || mCapacity < other.mCapacity || !mpData) {
            destroyElements();
            MemoryManagement::photonDeallocate(mpData);
            mCapacity = other.mCapacity;
            mpData = allocateStorage(mCapacity);
        }
        mIncrement = other.mIncrement;
        // Either way no live elements remain here, so the copies are constructed in place rather
        // than assigned.
        for (unsigned int i = 0; i < other.mSize; ++i) new (mpData + i) Etype(other.mpData[i]);
        mSize = other.mSize;
        return *this;
    }

    bool operator==(const JVector& other) const {
        if (mSize != other.mSize) return false;
        for (unsigned int i = 0; i < mSize; ++i)
            if (!(mpData[i] == other.mpData[i])) return false;
        return true;
    }
    bool operator!=(const JVector& other) const { return !(*this == other); }

    unsigned int getSize() const { return mSize; }
    unsigned int getCapacity() const { return mCapacity; }
    unsigned int getCapacityIncrement() const { return mIncrement; }
    bool isEmpty() const { return mSize == 0; }
    const Etype* getCArray() const { return mpData; }

    void addElement(const Etype& e) {
        // With the default settings the 41st element raises the capacity from 40 to 50 and the
        // 51st to 60. An increment of 0 counts as 1, otherwise a full vector would never gain a
        // slot.
        if (mSize == mCapacity) ensureCapacity(mCapacity + (mIncrement ? mIncrement : 1));
        new (mpData + mSize) Etype(e);
        ++mSize;
    }
    void add(const Etype& e) { addElement(e); }

    // Grows to exactly n and never shrinks. Growing moves the elements to new storage, so
    // references, pointers and getCArray results obtained earlier become invalid.
    void ensureCapacity(unsigned int n) {
        if (mCapacity >= n) return;
        Etype* d = allocateStorage(n);
        for (unsigned int i = 0; i < mSize; ++i) {
            // Each element is copy-constructed and its original destroyed at once, since freeing
            // the old block runs no destructors.
            new (d + i) Etype(mpData[i]);
            mpData[i].~Etype();
        }
        MemoryManagement::photonDeallocate(mpData);
        mpData = d;
        mCapacity = n;
    }

    // The element at an index; outside the vector the error line is logged and
    // a default element (not part of the vector) is given instead.
    const Etype& getElementAt(unsigned int index) const {
        if (!verifyIndex(index)) return outOfRange();
        return mpData[index];
    }
    Etype& getElementAt(unsigned int index) {
        if (!verifyIndex(index)) return outOfRange();
        return mpData[index];
    }
    const Etype& operator[](unsigned int index) const { return getElementAt(index); }
    Etype& operator[](unsigned int index) { return getElementAt(index); }
    const Etype& getFirstElement() const { return getElementAt(0); }
    // On an empty vector index 0 is passed on, which fails the check, so the error is logged and a
    // default element returned.
    const Etype& getLastElement() const { return getElementAt(mSize ? mSize - 1 : 0); }

    // Assigns the element at an index; outside the vector: logged, nothing changes.
    void setElementAt(const Etype& e, unsigned int index) {
        if (!verifyIndex(index)) return;
        mpData[index] = e;
    }

    void insertElementAt(const Etype& e, unsigned int index) {
        // An index equal to mSize is allowed and appends. For a larger one verifyIndex is called
        // only to write the log line.
        if (index > mSize) {
            verifyIndex(index);
            return;
        }
        if (mSize == mCapacity) ensureCapacity(mCapacity + (mIncrement ? mIncrement : 1));
        if (index == mSize) {
            new (mpData + mSize) Etype(e);
        } else {
            // The slot past the end is raw, so the last element is copy-constructed there; the
            // rest shift by assignment from the back, so none is overwritten before it is copied.
            // Inserting x at 1 into a, b, c constructs c in slot 3, assigns b to slot 2 and x to
            // slot 1.
            new (mpData + mSize) Etype(mpData[mSize - 1]);
            for (unsigned int i = mSize - 1; i > index; --i) mpData[i] = mpData[i - 1];
            mpData[index] = e;
        }
        ++mSize;
    }

    bool removeElementAt(unsigned int index) {
        if (!verifyIndex(index)) return false;
        // Closes the gap by assigning each successor downwards, which keeps the order. The last
        // slot then holds a surplus element, and that is the one destroyed.
        for (unsigned int i = index; i + 1 < mSize; ++i) mpData[i] = mpData[i + 1];
        mpData[--mSize].~Etype();
        return true;
    }
    bool removeElement(const Etype& e) {
        const int i = getIndexOf(e);
        return i >= 0 && removeElementAt(unsigned(i));
    }

    // Linear search with the element's operator==, giving the first match; removeElement therefore
    // removes only the first of several equal elements.
    int getIndexOf(const Etype& e) const {
        for (unsigned int i = 0; i < mSize; ++i)
            if (mpData[i] == e) return int(i);
        return -1;
    }
    bool contains(const Etype& e) const { return getIndexOf(e) != -1; }

    void removeAllElements() {
        // Destroys the elements but keeps the storage and capacity for later additions.
        destroyElements();
        mSize = 0;
    }

    JString& toString(JString& retStr, bool withTypes = false) const override {
        retStr += JString(u"[");
        for (unsigned int i = 0; i < mSize; ++i) {
            if (i) retStr += JString(u", ");
            JVectorText::append(retStr, mpData[i], withTypes);
        }
        retStr += JString(u"]");
        return retStr;
    }
    using ToString::toString;

    bool verifyIndex(unsigned int index) const {
        if (index < mSize) return true;
        const JString function = JString(u"ExitGames::Common::JVector<") + demangledTypeName(typeid(Etype).name()) +
                                 JString(u">::verifyIndex");
        // The temporary UTF-8 string lives until the end of this full expression, so its cstr
        // pointer stays valid for the whole call.
        photonLog(commonLogger(), DebugLevel::ERRORS, __FILE__, function.toUTF8().cstr(), false, __LINE__,
                  u"JVector: Index Out Of Bounds");
        return false;
    }

private:
    static Etype* allocateStorage(unsigned int n) {
        return static_cast<Etype*>(MemoryManagement::photonAllocate(size_t(n) * sizeof(Etype)));
    }
    void destroyElements() {
        // Destroys from last to first and leaves mSize untouched; callers must reset it or stop
        // using the vector.
        if constexpr (!std::is_trivially_destructible_v<Etype>)
            for (unsigned int i = mSize; i > 0; --i) mpData[i - 1].~Etype();
    }
    // A default element for out-of-range accesses, fresh on every use.
    static Etype& outOfRange() {
        thread_local Etype sink{};
        // Resetting discards anything a caller wrote through an earlier out-of-range reference.
        // There is one such element per thread and element type, so a later bad access also
        // changes what that earlier reference shows.
        sink = Etype{};
        return sink;
    }

    unsigned int mSize;
    unsigned int mCapacity;
    unsigned int mIncrement;
    Etype* mpData;
};

}  // namespace Common
}  // namespace ExitGames
