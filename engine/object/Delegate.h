#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "engine/object/Object.h"

namespace engine {

// A multicast callback list. Subscribing returns a handle for unsubscribing; a subscription
// bound to an owner object drops itself when the owner is deleted. Subscribing or unsubscribing
// from inside a callback is safe: removals are compacted after the outermost invoke.
template <class... Args>
class Delegate {
public:
    using Handle = std::uint64_t;
    using Fn = std::function<void(Args...)>;

    Handle subscribe(Fn fn)
    {
        _entries.push_back({_next, std::move(fn), {}, false});
        return _next++;
    }

    Handle subscribe(Object& owner, Fn fn)
    {
        _entries.push_back({_next, std::move(fn), Ref<Object>(&owner), true});
        return _next++;
    }

    void unsubscribe(Handle h)
    {
        for (auto& e : _entries) {
            if (e.id == h)
                e.fn = nullptr;
        }
        _dirty = true;
        compact();
    }

    void clear()
    {
        for (auto& e : _entries)
            e.fn = nullptr;
        _dirty = true;
        compact();
    }

    void invoke(Args... args)
    {
        ++_invoking;
        for (std::size_t i = 0, n = _entries.size(); i < n; ++i) {
            if (!_entries[i].fn)
                continue;
            if (_entries[i].bound && !_entries[i].owner) {
                _entries[i].fn = nullptr;
                _dirty = true;
                continue;
            }
            Fn fn = _entries[i].fn; // the entry may be removed or the vector grown by the call
            fn(args...);
        }
        --_invoking;
        compact();
    }

    void operator()(Args... args) { invoke(args...); }

    std::size_t size() const
    {
        std::size_t n = 0;
        for (const auto& e : _entries)
            n += (e.fn && (!e.bound || e.owner)) ? 1 : 0;
        return n;
    }
    bool empty() const { return size() == 0; }

private:
    struct Entry {
        Handle id;
        Fn fn;
        Ref<Object> owner;
        bool bound;
    };

    void compact()
    {
        if (_invoking || !_dirty)
            return;
        std::erase_if(_entries, [](const Entry& e) { return !e.fn; });
        _dirty = false;
    }

    std::vector<Entry> _entries;
    Handle _next = 1;
    int _invoking = 0;
    bool _dirty = false;
};

} // namespace engine
