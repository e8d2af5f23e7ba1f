#pragma once
// Two counters that let the canvas raycast reuse what it found before (engine side only).
//
//   structure  bumped by every change to what a raycast walks: a UI node activated or
//              deactivated, reparented, reordered, created or destroyed; a graphic, canvas
//              group, mask or canvas enabled, disabled or destroyed; a canvas's sorting or
//              render mode changed. Canvases rebuild their list of raycast candidates when it
//              moves.
//   layout     bumped by every change of a RectTransform's pose or rect (its own or an
//              ancestor's). Together with the structure, the pointer and the cameras it says
//              whether the last raycast still stands.
//
// The counters are global and only grow, so a value once seen is never seen again. Main
// thread only, like every component call.

#include <cstdint>

namespace engine::uistamps {

inline uint64_t g_structure = 1;
inline uint64_t g_layout = 1;

inline uint64_t structure() {
    return g_structure;
}
inline uint64_t layout() {
    return g_layout;
}
inline void StructureChanged() {
    ++g_structure;
}
inline void LayoutChanged() {
    ++g_layout;
}

}  // namespace engine::uistamps
