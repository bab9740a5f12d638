#pragma once
#include <cstdint>

namespace engine {

// Base of everything the world owns (objects and components). Each instance holds a slot in a
// generational table so that a Ref kept across frames turns null when its target is deleted
// instead of dangling.
class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    std::uint32_t instanceId() const { return _slot; }
    std::uint32_t generation() const { return _generation; }

    static bool isAlive(std::uint32_t slot, std::uint32_t generation);

private:
    std::uint32_t _slot;
    std::uint32_t _generation;
};

// A weak reference to an Object (or subclass): get() is null once the target is deleted.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { reset(p); }
    Ref(T& p) { reset(&p); }
    template <class U>
    Ref(const Ref<U>& other) { reset(other.get()); }

    void reset(T* p = nullptr)
    {
        _ptr = p;
        if (p) {
            const Object* o = p;
            _slot = o->instanceId();
            _gen = o->generation();
        } else {
            _slot = _gen = 0;
        }
    }

    T* get() const { return (_ptr && Object::isAlive(_slot, _gen)) ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }

private:
    T* _ptr = nullptr;
    std::uint32_t _slot = 0;
    std::uint32_t _gen = 0;
};

} // namespace engine
