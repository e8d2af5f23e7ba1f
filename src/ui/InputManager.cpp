/*
 * Polls the mouse or the first touch once a frame and sends the result out as events. Update()
 * refreshes the screen size, which both event methods divide by, then runs pointerEvents() for
 * aiming, uiEvents() for listeners that want the object under the pointer, and finally the back
 * key. The two differ over UI: pointerEvents() sends a cancel there, while uiEvents() still
 * reports the phase with the object's name. The previous pointer positions and _isClick carry a
 * drag from one frame to the next.
 */
#include "ui/InputManager.h"

#include "engine/core/Backend.h"
#include "engine/core/GameObject.h"
#include "engine/input/Input.h"
#include "engine/ui/EventSystem.h"
#include "ui/UIManager.h"

using engine::Input;
using engine::TouchPhase;
using engine::Vector2;

bool InputManager::overUI(Vector2 pixels) const {
    engine::EventSystem* es = engine::EventSystem::current();
    return es && es->RaycastFirst(pixels) != nullptr;
}

std::string InputManager::currentOverObjectName() const {
    engine::EventSystem* es = engine::EventSystem::current();
    if (!es) return {};
    // Looks at the event system's last pointer position, not at the live mouse or touch.
    engine::GameObject* go = es->RaycastFirst(es->lastPointerPosition());
    return go ? go->name() : std::string();
}

void InputManager::Update() {
    // Read anew each frame and before the events, so that a resized screen does not skew the
    // normalised positions.
    screenWidth = static_cast<float>(engine::Screen::width());
    screenHeight = static_cast<float>(engine::Screen::height());
    pointerEvents();
    uiEvents();
    if (Input::GetKeyDown(engine::KeyCode::Escape))
        if (UIManager* ui = UIManager::Instance()) ui->OnBackKey();
}

void InputManager::pointerEvents() {
    if (OnInputProgress.empty()) return;
    // A size of zero is replaced by 1 so that the divisions below stay finite.
    const float w = screenWidth > 0.f ? screenWidth : 1.f;
    const float h = screenHeight > 0.f ? screenHeight : 1.f;
    engine::EventSystem* es = engine::EventSystem::current();
    // A selected UI object silences aiming even when the pointer is nowhere near it.
    bool selected = es && es->currentSelectedGameObject();

    if (Input::touchCount() == 0) {
        // Without a button in play there is nothing to report; skipping the UI raycast here keeps
        // an idle frame cheap (a cancel then would reach nobody: aiming needs a held pointer).
        bool active = false;
        for (int button = 0; button < 2; ++button)
            active = active || Input::GetMouseButton(button) || Input::GetMouseButtonDown(button) ||
                     Input::GetMouseButtonUp(button);
        if (!active) return;
        Vector2 m = Input::mousePosition();
        if (selected || overUI(m)) {
            OnInputProgress.Invoke(4, 0, 0.f, 0.f, 0.f, 0.f);
            return;
        }
        // Both buttons report id 0 and share one previous position and one _isClick flag. A held
        // button sends moves only between a reported press and a reported release.
        for (int button = 0; button < 2; ++button) {
            if (Input::GetMouseButtonDown(button)) {
                _preMousePosition = {m.x, m.y, 0.f};
                OnInputProgress.Invoke(0, 0, m.x / w, m.y / h, 0.f, 0.f);
                _isClick = true;
            } else if (Input::GetMouseButtonUp(button)) {
                OnInputProgress.Invoke(3, 0, m.x / w, m.y / h, (m.x - _preMousePosition.x) / w,
                                       (m.y - _preMousePosition.y) / h);
                _isClick = false;
            } else if (Input::GetMouseButton(button) && _isClick) {
                // The step is measured from the last reported position. On a 720 wide screen, a
                // drag from x 180 to 216 gives x = 216 / 720 = 0.3 and dx = 36 / 720 = 0.05. A
                // button held still goes on sending moves with a step of 0.
                OnInputProgress.Invoke(1, 0, m.x / w, m.y / h, (m.x - _preMousePosition.x) / w,
                                       (m.y - _preMousePosition.y) / h);
                _preMousePosition = {m.x, m.y, 0.f};
            }
        }
        return;
    }

    // Only the first touch is followed; further fingers have no effect on aiming.
    engine::Touch t = Input::GetTouch(0);
    if (selected || overUI(t.position)) {
        // Remembered even though the touch is cancelled, so a finger that slides off the UI
        // reports its step from here and does not jump.
        _preTouchPosition = t.position;
        OnInputProgress.Invoke(4, 0, 0.f, 0.f, 0.f, 0.f);
        return;
    }
    float x = t.position.x / w, y = t.position.y / h;
    float dx = (t.position.x - _preTouchPosition.x) / w, dy = (t.position.y - _preTouchPosition.y) / h;
    switch (t.phase) {
        case TouchPhase::Began:
            _preTouchPosition = t.position;
            OnInputProgress.Invoke(0, 0, x, y, 0.f, 0.f);
            break;
        // A resting finger is reported as phase 1 as well, so aiming listeners do not receive
        // phase 2.
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            if (t.position == _preTouchPosition) dx = dy = 0.f;
            OnInputProgress.Invoke(1, 0, x, y, dx, dy);
            _preTouchPosition = t.position;
            break;
        case TouchPhase::Ended:
            OnInputProgress.Invoke(3, 0, x, y, dx, dy);
            _isClick = false;
            break;
        case TouchPhase::Canceled:
            break;
    }
}

void InputManager::uiEvents() {
    if (OnUIProgress.empty()) return;
    const float w = screenWidth > 0.f ? screenWidth : 1.f;
    const float h = screenHeight > 0.f ? screenHeight : 1.f;
    if (Input::touchCount() == 0) {
        Vector2 m = Input::mousePosition();
        std::string name;
        // The raycast waits until a button is in play and is then shared, so two buttons in one
        // frame cost one lookup.
        bool looked = false;
        for (int button = 0; button < 2; ++button) {
            // A press wins over a release, and a release over a hold, so each button yields at
            // most one event a frame; -1 means it is idle.
            int phase = Input::GetMouseButtonDown(button) ? 0
                        : Input::GetMouseButtonUp(button) ? 3
                        : Input::GetMouseButton(button)   ? 1
                                                          : -1;
            if (phase < 0) continue;
            if (!looked) {
                looked = true;
                if (engine::EventSystem* es = engine::EventSystem::current())
                    if (engine::GameObject* go = es->RaycastFirst(m)) name = go->name();
            }
            OnUIProgress.Invoke(phase, name, m.x / w, m.y / h);
        }
        return;
    }
    engine::Touch t = Input::GetTouch(0);
    std::string name;
    if (engine::EventSystem* es = engine::EventSystem::current())
        if (engine::GameObject* go = es->RaycastFirst(t.position)) name = go->name();
    // The enum's number goes out as it is, so the order of TouchPhase has to match the phase
    // numbers listeners expect. Unlike the mouse path, this one can report phase 2.
    OnUIProgress.Invoke(static_cast<int>(t.phase), name, t.position.x / w, t.position.y / h);
}

void InputManager::OnApplicationFocus(bool hasFocus) {
    // Stored before the event is sent, so a listener that reads appFocus already sees the new
    // value.
    appFocus = hasFocus;
    OnFocusEvent.Invoke(hasFocus);
}

void InputManager::OnApplicationPause(bool paused) {
    appPause = paused;
}
