#pragma once
// Holds one system component for a test's lifetime: created through the
// class's own creator (so its instance pointer is set), and at the end of
// the scope, or on reset, pre-released, released, unregistered from its
// instance pointer and deleted, the program's own exit order for one
// component. Declare several in the order the program creates them; they
// go away in reverse.
#include <utility>

template <typename T>
class KyScopedComponent {
public:
    KyScopedComponent() = default;
    // Creates at once, passing `args` to the class's creator.
    template <typename... Args>
    explicit KyScopedComponent(std::in_place_t, Args&&... args) {
        create(std::forward<Args>(args)...);
    }
    ~KyScopedComponent() { reset(); }
    KyScopedComponent(const KyScopedComponent&) = delete;
    KyScopedComponent& operator=(const KyScopedComponent&) = delete;

    // Drops any held component first, then creates a new one.
    template <typename... Args>
    T* create(Args&&... args) {
        reset();
        m_component = T::create(std::forward<Args>(args)...);
        return m_component;
    }
    void reset() {
        if (!m_component) return;
        T* component = m_component;
        m_component = nullptr;
        component->preRelease();
        component->release();
        component->resetInstance();
        delete component;
    }

    T* get() const { return m_component; }
    T* operator->() const { return m_component; }
    operator T*() const { return m_component; }

private:
    T* m_component = nullptr;
};
