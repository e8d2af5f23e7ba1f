// The window backend's event translation, on SDL's dummy video driver (no display needed):
// real SDL events in, engine input events out.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>

#include "engine/backend/sdl/SdlBackend.h"

using namespace engine;

namespace {
// Fixture that gives each test its own backend. A test queues SDL events with Push, then calls
// Drain once and checks what was translated, in queue order.
class SdlBackendTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The value is copied into saved_ before setenv, which may invalidate the pointer getenv
        // returned. hadDriver_ tells a variable that was unset from one set to an empty string, so
        // TearDown can restore either state.
        const char* old = std::getenv("SDL_VIDEODRIVER");
        if (old) saved_ = old;
        hadDriver_ = old != nullptr;
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        backend = SdlBackend::Create();
        ASSERT_TRUE(backend) << SDL_GetError();
        // Events raised by start-up itself are thrown away here; otherwise they would shift the
        // indexes and exact counts the tests check.
        Drain();
    }
    void TearDown() override {
        // The backend goes first, while the dummy driver is still named in the environment. After
        // a failed Create the pointer is null and reset does nothing.
        backend.reset();
        if (hadDriver_)
            setenv("SDL_VIDEODRIVER", saved_.c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    std::deque<InputEvent> Drain() {
        std::deque<InputEvent> q;
        backend->PollEvents(q);
        return q;
    }
    // SDL copies the event into its queue, so passing the address of the parameter is fine. A
    // result of 0 means an event filter dropped it and a negative one an error. ASSERT_EQ returns
    // from Push only, not from the calling test.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    static SDL_Event Key(Uint32 type, SDL_Keycode sym, Uint8 repeat = 0) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = sym;
        e.key.repeat = repeat;
        return e;
    }
    // x and y are fractions of the window, 0 to 1 from the top left, as SDL reports touches.
    // touchId is fixed, so fingers differ by id alone.
    static SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = 1;
        e.tfinger.fingerId = id;
        e.tfinger.x = x;
        e.tfinger.y = y;
        return e;
    }
    static SDL_Event Window(Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    }

    std::unique_ptr<SdlBackend> backend;
    std::string saved_;
    bool hadDriver_ = false;
};
}  // namespace

TEST_F(SdlBackendTest, PointerPositionsArriveInPixelsFromTheBottomLeft) {
    Vector2Int screen = backend->screenSize();
    ASSERT_GT(screen.x, 0);
    SDL_Event click{};
    click.type = SDL_MOUSEBUTTONDOWN;
    click.button.button = SDL_BUTTON_LEFT;
    click.button.x = 100;
    click.button.y = 200;
    Push(click);
    // Finger ids are mapped to the lowest free index: 77 gets 0 and 99 gets 1, then lifting 77
    // frees 0 for 55.
    Push(Finger(SDL_FINGERDOWN, 77, 0.5f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 99, 0.1f, 0.1f));
    Push(Finger(SDL_FINGERUP, 77, 0.5f, 0.25f));
    Push(Finger(SDL_FINGERDOWN, 55, 0.2f, 0.2f));  // takes the freed index 0
    auto q = Drain();
    // Fatal on purpose: the checks below index q up to 4.
    ASSERT_EQ(q.size(), 5u);
    EXPECT_EQ(q[0].type, InputEvent::Type::MouseButton);
    EXPECT_EQ(q[0].id, 0);
    EXPECT_TRUE(q[0].down);
    // The dummy window has as many pixels as points.
    EXPECT_FLOAT_EQ(q[0].position.x, 100.f);
    // SDL counts y down from the top, the engine up from the bottom, so 200 becomes height - 200.
    EXPECT_FLOAT_EQ(q[0].position.y, static_cast<float>(screen.y) - 200.f);
    EXPECT_EQ(q[1].type, InputEvent::Type::Touch);
    EXPECT_EQ(q[1].id, 0);
    EXPECT_EQ(q[1].phase, TouchPhase::Began);
    EXPECT_FLOAT_EQ(q[1].position.x, 0.5f * static_cast<float>(screen.x));
    // Scaled and flipped: 1 - 0.25 = 0.75 of the height.
    EXPECT_FLOAT_EQ(q[1].position.y, 0.75f * static_cast<float>(screen.y));
    EXPECT_EQ(q[2].id, 1);
    // The Ended event still carries the finger's index 0; it is free only for the next finger.
    EXPECT_EQ(q[3].id, 0);
    EXPECT_EQ(q[3].phase, TouchPhase::Ended);
    EXPECT_EQ(q[4].id, 0);
}

// Eleven events go in and nine come out: the repeated key press and the second pause request leave
// no trace.
TEST_F(SdlBackendTest, KeysTextFocusPauseAndQuitBecomeEngineEvents) {
    Push(Key(SDL_KEYDOWN, SDLK_AC_BACK));
    Push(Key(SDL_KEYDOWN, SDLK_AC_BACK, 1));  // auto-repeat: dropped
    Push(Key(SDL_KEYUP, SDLK_AC_BACK));
    Push(Key(SDL_KEYDOWN, SDLK_ESCAPE));
    Push(Key(SDL_KEYDOWN, SDLK_q));
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    SDL_strlcpy(text.text.text, "\xea\xb0\x80", sizeof text.text.text);  // a Hangul syllable
    Push(text);
    // Losing focus yields a Focus event only; the pause comes from the minimize that follows.
    Push(Window(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(Window(SDL_WINDOWEVENT_MINIMIZED));
    SDL_Event background{};
    background.type = SDL_APP_WILLENTERBACKGROUND;  // already paused: not repeated
    Push(background);
    Push(Window(SDL_WINDOWEVENT_RESTORED));
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);

    auto q = Drain();
    ASSERT_EQ(q.size(), 9u);
    auto isKey = [](const InputEvent& e, KeyCode k, bool down) {
        return e.type == InputEvent::Type::Key && e.id == static_cast<int>(k) && e.down == down;
    };
    // The Back key arrives as Escape, both press and release, so q[0] and q[1] come from
    // SDLK_AC_BACK and q[2] from the real Escape key.
    EXPECT_TRUE(isKey(q[0], KeyCode::Escape, true));
    EXPECT_TRUE(isKey(q[1], KeyCode::Escape, false));
    EXPECT_TRUE(isKey(q[2], KeyCode::Escape, true));
    EXPECT_TRUE(isKey(q[3], KeyCode::Q, true));
    EXPECT_EQ(q[4].type, InputEvent::Type::Text);
    // The text comes through as the same three UTF-8 bytes, not split into characters.
    EXPECT_EQ(q[4].text, "\xea\xb0\x80");
    EXPECT_EQ(q[5].type, InputEvent::Type::Focus);
    EXPECT_FALSE(q[5].down);
    EXPECT_EQ(q[6].type, InputEvent::Type::Pause);
    EXPECT_TRUE(q[6].down);
    EXPECT_EQ(q[7].type, InputEvent::Type::Pause);
    EXPECT_FALSE(q[7].down);
    EXPECT_EQ(q[8].type, InputEvent::Type::Quit);
}
