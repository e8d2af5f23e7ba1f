#pragma once
// Component lookups without dynamic_cast. Every component class gets a small type id the first
// time one of its objects is asked for (from its dynamic type), and every lookup type T keeps a
// table by type id of what dynamic_cast<T*> gave for that class: "not a T", or the offset of the
// T inside it (fixed for a class, virtual bases included). After the first ask per pair of
// classes a lookup is an array read: GetComponent, the physics callbacks and the canvas walk
// call this once per component they pass.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"

namespace engine {

namespace detail {
template <class T>
std::vector<std::ptrdiff_t>& castTable() {
    static std::vector<std::ptrdiff_t> table;  // main thread only, like every component call
    return table;
}
inline constexpr std::ptrdiff_t kCastUnknown = INT32_MIN;
inline constexpr std::ptrdiff_t kCastNone = INT32_MIN + 1;
}  // namespace detail

/// `c` as a T, or null (also for a null `c`): what dynamic_cast<T*>(c) gives.
template <class T>
T* ComponentCast(Component* c) {
    if (!c) return nullptr;
    auto& table = detail::castTable<T>();
    const size_t id = static_cast<size_t>(c->typeId());
    if (id >= table.size()) table.resize(id + 1, detail::kCastUnknown);
    std::ptrdiff_t offset = table[id];
    if (offset == detail::kCastUnknown) {
        T* t = dynamic_cast<T*>(c);
        offset = t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : detail::kCastNone;
        table[id] = offset;
    }
    return offset == detail::kCastNone ? nullptr : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + offset);
}
template <class T>
const T* ComponentCast(const Component* c) {
    return ComponentCast<T>(const_cast<Component*>(c));
}

}  // namespace engine
