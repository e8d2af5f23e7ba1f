#pragma once
// Touches, mouse buttons, keys and text of the current frame. Positions are pixels from the
// bottom-left of the screen. The window backend and tests fill the same event queue; each frame
// turns the queued events into this state (one phase change per finger or button per frame:
// a press and release in one frame are seen in two frames).

#include <deque>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    Vector2 position{};
    Vector2 deltaPosition{};
    TouchPhase phase = TouchPhase::Began;
};

/// Printable keys use their lower-case ASCII code; the rest sit above 255.
enum class KeyCode : int {
    None = 0,
    Backspace = 8,
    Tab = 9,
    Return = 13,
    Space = 32,
    Alpha0 = '0',
    Alpha1,
    Alpha2,
    Alpha3,
    Alpha4,
    Alpha5,
    Alpha6,
    Alpha7,
    Alpha8,
    Alpha9,
    A = 'a',
    B,
    C,
    D,
    E,
    F,
    G,
    H,
    I,
    J,
    K,
    L,
    M,
    N,
    O,
    P,
    Q,
    R,
    S,
    T,
    U,
    V,
    W,
    X,
    Y,
    Z,
    Escape = 256,  // the back key on phones
    Delete,
    LeftArrow,
    RightArrow,
    UpArrow,
    DownArrow,
    Home,
    End,
    F1,
    F2,
    F3,
    F4,
    F5,
    F6,
    F7,
    F8,
    F9,
    F10,
    F11,
    F12,
    LeftShift,
    LeftControl,
};

struct InputEvent {
    enum class Type { Touch, MouseButton, MouseMove, MouseWheel, Key, Text, Focus, Pause, Quit };
    Type type = Type::MouseMove;
    int id = 0;  // finger id, mouse button (0 left, 1 right, 2 middle) or KeyCode
    TouchPhase phase = TouchPhase::Began;
    bool down = false;  // button or key pressed; focus gained; paused
    Vector2 position{};
    std::string text;

    static InputEvent TouchAt(int finger, TouchPhase phase, Vector2 pos) {
        InputEvent e;
        e.type = Type::Touch;
        e.id = finger;
        e.phase = phase;
        e.position = pos;
        return e;
    }
    static InputEvent Mouse(int button, bool down, Vector2 pos) {
        InputEvent e;
        e.type = Type::MouseButton;
        e.id = button;
        e.down = down;
        e.position = pos;
        return e;
    }
    static InputEvent MouseMoveTo(Vector2 pos) {
        InputEvent e;
        e.type = Type::MouseMove;
        e.position = pos;
        return e;
    }
    static InputEvent Key(KeyCode key, bool down) {
        InputEvent e;
        e.type = Type::Key;
        e.id = static_cast<int>(key);
        e.down = down;
        return e;
    }
    static InputEvent TextInput(std::string utf8) {
        InputEvent e;
        e.type = Type::Text;
        e.text = std::move(utf8);
        return e;
    }
    static InputEvent Focus(bool hasFocus) {
        InputEvent e;
        e.type = Type::Focus;
        e.down = hasFocus;
        return e;
    }
    static InputEvent Pause(bool paused) {
        InputEvent e;
        e.type = Type::Pause;
        e.down = paused;
        return e;
    }
};

class Input {
  public:
    static int touchCount();
    /// Touch by index 0..touchCount()-1; a default touch when out of range.
    static Touch GetTouch(int index);
    static const std::vector<Touch>& touches();
    static Vector2 mousePosition();
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static Vector2 mouseScrollDelta();
    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);
    /// UTF-8 text typed this frame.
    static const std::string& inputString();
    static bool anyKeyDown();

    // --- engine side ---------------------------------------------------------------------
    /// Turns queued events into this frame's state; focus, pause and quit events are handed
    /// to `onSystemEvent` in order. Events that would be a second phase change this frame stay
    /// queued (with everything behind them) for the next frame.
    template <class F>
    static void BeginFrame(std::deque<InputEvent>& queue, F&& onSystemEvent) {
        beginFrameState();
        while (!queue.empty()) {
            InputEvent& e = queue.front();
            if (e.type == InputEvent::Type::Focus || e.type == InputEvent::Type::Pause ||
                e.type == InputEvent::Type::Quit) {
                InputEvent copy = std::move(e);
                queue.pop_front();
                onSystemEvent(copy);
                continue;
            }
            if (!apply(e)) break;
            queue.pop_front();
        }
    }
    static void Reset();

  private:
    static void beginFrameState();
    static bool apply(const InputEvent& e);
};

}  // namespace engine
