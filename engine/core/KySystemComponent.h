#pragma once
// Base of every engine and game service. A component is a singleton reached
// through its class's instance pointer; the application creates it, appends it
// to its list, initialises it, and at exit pre-releases, releases, resets and
// deletes it in the fixed orders of the start-up tables.

class KySystemComponent {
public:
    virtual ~KySystemComponent() = default;
    virtual void postInit() {}
    virtual void preRelease() {}
    virtual void release() {}
    // Clears the concrete class's own instance pointer.
    virtual void resetInstance() = 0;
    // The class name, for logs and traces.
    virtual const char* getComponentName() const = 0;
};

// Gives a concrete component its instance pointer and creator.
// `KyTickManager::create()` constructs the object and sets the pointer;
// `KyTickManager::instance()` is null before that and after resetInstance.
template <typename T, typename Base = KySystemComponent>
class KySystemComponentT : public Base {
public:
    static T* instance() { return s_instance; }
    static T* create() {
        s_instance = new T();
        return s_instance;
    }
    void resetInstance() override { s_instance = nullptr; }
    const char* getComponentName() const override { return T::kComponentName; }

protected:
    inline static T* s_instance = nullptr;
};

// A service whose subsystem is not built yet: listed in its place, init succeeds.
#define KY_STUB_COMPONENT(Name)                                         \
    class Name final : public KySystemComponentT<Name> {                \
    public:                                                             \
        static constexpr const char* kComponentName = #Name;            \
        template <typename... Args> bool init(Args&&...) { return true; } \
    }
