#pragma once
// A named slot through which a lower subsystem calls code that a higher one
// provides: a function (`KyHook<R(Args...)>`) or an interface (`KyHook<T*>`).
// The application's wiring step fills them once the components exist.
//
// Contract:
// - A function hook called while empty returns a value-initialised R (0,
//   false, null, nothing) and logs "hook <name> called before it was
//   installed" once per hook object; an interface hook does the same from get().
// - Every hook object is listed by KyHookBase::list(), sorted by name, so
//   start-up can report the ones still empty.
// - Assigning one hook to another copies only the target; each keeps its own
//   name and place in the list. A copy-constructed hook is a second hook of
//   the same name and target, listed while it lives.
// - Installing and clearing happen on the main thread during start-up and
//   shut-down; calls may come from any thread once installed.
#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

class KyHookBase {
public:
    struct Entry {
        std::string name;
        bool installed = false;
    };

    KyHookBase& operator=(const KyHookBase&) = delete;

    const char* getName() const { return m_name; }
    virtual bool isInstalled() const = 0;

    // Every live hook, sorted by name (equal names keep their creation order).
    static std::vector<Entry> list();

protected:
    explicit KyHookBase(const char* name);
    KyHookBase(const KyHookBase& other) : KyHookBase(other.m_name) {}
    virtual ~KyHookBase();
    // Logs the empty call once for this hook; later calls stay silent.
    void reportEmpty() const;

private:
    const char* m_name;
    unsigned long m_serial;
    mutable std::atomic<bool> m_reported{false};
};

template <typename Signature>
class KyHook;

template <typename R, typename... Args>
class KyHook<R(Args...)> final : public KyHookBase {
public:
    using Function = R (*)(Args...);

    explicit KyHook(const char* name, Function fn = nullptr) : KyHookBase(name), m_fn(fn) {}
    KyHook(const KyHook& other) : KyHookBase(other), m_fn(other.m_fn) {}
    KyHook& operator=(Function fn) {
        m_fn = fn;
        return *this;
    }
    KyHook& operator=(const KyHook& other) {
        m_fn = other.m_fn;
        return *this;
    }

    R operator()(Args... args) const {
        if (Function fn = m_fn) return fn(static_cast<Args&&>(args)...);
        reportEmpty();
        return R();
    }

    Function get() const { return m_fn; }
    bool isInstalled() const override { return m_fn != nullptr; }
    explicit operator bool() const { return m_fn != nullptr; }
    friend bool operator==(const KyHook& hook, Function fn) { return hook.m_fn == fn; }
    friend bool operator==(const KyHook& hook, std::nullptr_t) { return hook.m_fn == nullptr; }

private:
    Function m_fn;
};

template <typename T>
class KyHook<T*> final : public KyHookBase {
public:
    explicit KyHook(const char* name, T* target = nullptr) : KyHookBase(name), m_target(target) {}
    KyHook(const KyHook& other) : KyHookBase(other), m_target(other.m_target) {}
    KyHook& operator=(T* target) {
        m_target = target;
        return *this;
    }
    KyHook& operator=(const KyHook& other) {
        m_target = other.m_target;
        return *this;
    }

    // The installed interface; null, logged once, while empty.
    T* get() const {
        T* target = m_target;
        if (!target) reportEmpty();
        return target;
    }
    // The installed interface or null, silently: for callers to whom a
    // missing interface is an ordinary answer.
    T* peek() const { return m_target; }

    bool isInstalled() const override { return m_target != nullptr; }
    explicit operator bool() const { return m_target != nullptr; }
    friend bool operator==(const KyHook& hook, const T* target) { return hook.m_target == target; }
    friend bool operator==(const KyHook& hook, std::nullptr_t) { return hook.m_target == nullptr; }

private:
    T* m_target;
};
