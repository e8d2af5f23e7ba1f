/*
 * Holds the input state of the current frame and answers polling queries from it. beginFrameState
 * clears what lasts one frame, so it must run before that frame's events go through apply. apply
 * returns false when a finger, button or key has already changed this frame; the event then leaves
 * the state untouched and has to be offered again next frame, which keeps a quick press and
 * release visible as two changes. Held buttons, held keys, the mouse position and live touches
 * carry over.
 */
#include "engine/input/Input.h"

#include <algorithm>
#include <array>
#include <unordered_map>

namespace engine {

namespace {
constexpr int kButtons = 3;

struct InputState {
    std::vector<Touch> touches;
    std::vector<int> changedFingers;  // fingers whose phase changed this frame
    Vector2 mouse{};
    std::array<bool, kButtons> held{}, down{}, up{};
    Vector2 scroll{};
    std::unordered_map<int, bool> keysHeld;
    std::vector<int> keysDown, keysUp;
    std::string text;
};
InputState& st() {
    static InputState s;
    return s;
}
bool contains(const std::vector<int>& v, int x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}
}  // namespace

int Input::touchCount() {
    return static_cast<int>(st().touches.size());
}
Touch Input::GetTouch(int index) {
    auto& t = st().touches;
    // An index out of range yields a default Touch instead of reading past the list.
    return index >= 0 && index < static_cast<int>(t.size()) ? t[static_cast<size_t>(index)] : Touch{};
}
const std::vector<Touch>& Input::touches() {
    return st().touches;
}
Vector2 Input::mousePosition() {
    return st().mouse;
}
bool Input::GetMouseButton(int b) {
    return b >= 0 && b < kButtons && st().held[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonDown(int b) {
    return b >= 0 && b < kButtons && st().down[static_cast<size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) {
    return b >= 0 && b < kButtons && st().up[static_cast<size_t>(b)];
}
Vector2 Input::mouseScrollDelta() {
    return st().scroll;
}
bool Input::GetKey(KeyCode k) {
    // Uses find rather than operator[], so asking about a key never seen adds no entry.
    auto it = st().keysHeld.find(static_cast<int>(k));
    return it != st().keysHeld.end() && it->second;
}
bool Input::GetKeyDown(KeyCode k) {
    return contains(st().keysDown, static_cast<int>(k));
}
bool Input::GetKeyUp(KeyCode k) {
    return contains(st().keysUp, static_cast<int>(k));
}
const std::string& Input::inputString() {
    return st().text;
}
bool Input::anyKeyDown() {
    auto& s = st();
    return !s.keysDown.empty() || s.down[0] || s.down[1] || s.down[2];
}

void Input::Reset() {
    st() = InputState{};
}

void Input::beginFrameState() {
    auto& s = st();
    // Ended and canceled touches stay readable for the frame they end in and are dropped here, at
    // the start of the next.
    s.touches.erase(std::remove_if(s.touches.begin(), s.touches.end(),
                                   [](const Touch& t) {
                                       return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
                                   }),
                    s.touches.end());
    for (Touch& t : s.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    s.changedFingers.clear();
    s.down = {};
    s.up = {};
    s.scroll = {};
    s.keysDown.clear();
    s.keysUp.clear();
    s.text.clear();
}

bool Input::apply(const InputEvent& e) {
    auto& s = st();
    switch (e.type) {
        case InputEvent::Type::Touch: {
            auto it = std::find_if(s.touches.begin(), s.touches.end(),
                                   [&](const Touch& t) { return t.fingerId == e.id; });
            bool transition = e.phase == TouchPhase::Began || e.phase == TouchPhase::Ended ||
                              e.phase == TouchPhase::Canceled;
            // Checked before anything is written, so a refused event can be applied later
            // unchanged. Moves pass, as they are no transition.
            if (transition && contains(s.changedFingers, e.id)) return false;  // next frame
            if (e.phase == TouchPhase::Began) {
                if (it != s.touches.end()) s.touches.erase(it);  // a lost end: start afresh
                s.touches.push_back({e.id, e.position, {}, TouchPhase::Began});
                s.changedFingers.push_back(e.id);
                return true;
            }
            if (it == s.touches.end()) return true;  // move or end of an unknown finger
            // Several moves in one frame add up: x going from 10 to 13 to 18 gives a delta of 8.
            it->deltaPosition += e.position - it->position;
            it->position = e.position;
            if (transition) {
                it->phase = e.phase;
                s.changedFingers.push_back(e.id);
            } else if (it->phase == TouchPhase::Stationary) {
                // Only a stationary touch turns into Moved, so a move in the same frame as Began
                // leaves Began visible.
                it->phase = TouchPhase::Moved;
            }
            return true;
        }
        case InputEvent::Type::MouseButton: {
            if (e.id < 0 || e.id >= kButtons) return true;
            auto b = static_cast<size_t>(e.id);
            if (s.down[b] || s.up[b]) return false;  // one change per button per frame
            s.mouse = e.position;
            // A repeated press of a held button, or a release of one not held, is consumed without
            // setting down or up.
            if (e.down && !s.held[b]) {
                s.held[b] = true;
                s.down[b] = true;
            } else if (!e.down && s.held[b]) {
                s.held[b] = false;
                s.up[b] = true;
            }
            return true;
        }
        case InputEvent::Type::MouseMove:
            s.mouse = e.position;
            return true;
        case InputEvent::Type::MouseWheel:
            s.scroll += e.position;
            return true;
        case InputEvent::Type::Key: {
            // One change per key per frame, so GetKeyDown and GetKeyUp are not both true for the
            // same key.
            if (contains(s.keysDown, e.id) || contains(s.keysUp, e.id)) return false;
            // A key seen for the first time is inserted here as not held.
            bool& held = s.keysHeld[e.id];
            if (e.down && !held) {
                held = true;
                s.keysDown.push_back(e.id);
            } else if (!e.down && held) {
                held = false;
                s.keysUp.push_back(e.id);
            }
            return true;
        }
        case InputEvent::Type::Text:
            // Text events of one frame are joined in the order they arrive.
            s.text += e.text;
            return true;
        default:
            return true;
    }
}

}  // namespace engine
