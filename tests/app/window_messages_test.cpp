#include <SDL.h>
#include <gtest/gtest.h>

#include "app/player_app.h"
#include "fake_music.h"
#include "platform/window/sdl_window.h"

namespace {

SDL_Event Press(uint8_t button, uint8_t clicks) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = button;
    e.button.clicks = clicks;
    e.button.x = 40;
    e.button.y = 30;
    return e;
}

// Quick presses count up: the second of each pair closes a double click and the
// window procedure ignores it, so a double click on a button acts once.
TEST(WindowMessages, EverySecondQuickPressIsADoubleClick) {
    struct Case {
        uint8_t button, clicks;
        MessageType type;
    };
    const Case cases[] = {
        {SDL_BUTTON_LEFT, 1, MessageType::LButtonDown},    {SDL_BUTTON_LEFT, 2, MessageType::LButtonDblClk},
        {SDL_BUTTON_LEFT, 3, MessageType::LButtonDown},    {SDL_BUTTON_LEFT, 4, MessageType::LButtonDblClk},
        {SDL_BUTTON_RIGHT, 1, MessageType::RButtonDown},   {SDL_BUTTON_RIGHT, 2, MessageType::RButtonDblClk},
        {SDL_BUTTON_RIGHT, 3, MessageType::RButtonDown},
    };
    for (const Case& c : cases) {
        PlatformWindow window;
        WindowMessage m;
        ASSERT_TRUE(TranslateEvent(window, Press(c.button, c.clicks), m)) << int(c.clicks);
        EXPECT_EQ(m.type, c.type) << "button " << int(c.button) << ", click " << int(c.clicks);
        EXPECT_EQ(m.x, 40);
        EXPECT_EQ(m.y, 30);
        // Only a plain left press starts dragging the window.
        EXPECT_EQ(window.dragging, c.type == MessageType::LButtonDown);
    }
}

// The window manager's close (Alt+F4, wmctrl -c) ends the player as Esc does:
// the music stops, the output is released and the loop ends with code 0.
TEST(WindowMessages, CloseEndsThePlayerAsEscapeDoes) {
    struct Case {
        const char* what;
        MessageType type;
        KeyCode key;
    };
    const Case cases[] = {
        {"Esc", MessageType::KeyDown, KeyCode::Escape},
        {"the window manager's close", MessageType::Close, KeyCode::Other},
    };
    for (const Case& c : cases) {
        PlayerApp app;
        auto music = std::make_unique<FakeMusic>();
        FakeMusic& calls = *music;
        app.music = std::move(music);
        app.tracks = MakeTrackTable(".it");
        SelectTrack(0, app.tracks, "", *app.music, app.playback, app.engine.scenes);
        WindowMessage m;
        m.type = c.type;
        m.key = c.key;
        HandleWindowMessage(app, m);
        EXPECT_TRUE(app.quit) << c.what;
        ASSERT_GE(calls.calls.size(), 2u) << c.what;
        EXPECT_EQ(calls.calls[calls.calls.size() - 2], "Stop 1") << c.what;
        EXPECT_EQ(calls.calls.back(), "Shutdown") << c.what;
    }
}

// SDL's own queue, with only the event subsystem: events pushed here are what the
// loop and the texture build find waiting.
class QueuedInput : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError(); }
    void TearDown() override {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        SDL_QuitSubSystem(SDL_INIT_EVENTS);
    }
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }
    // What a mouse moving over the window and keys let go queue: far more than 64 events.
    static void PushBusyInput() {
        for (int i = 0; i < 300; ++i) {
            SDL_Event e{};
            e.type = SDL_MOUSEMOTION;
            e.motion.x = i % 200;
            e.motion.y = 10;
            Push(e);
            if (i % 3 == 0) Push(Key(SDL_KEYUP, SDLK_ESCAPE));
        }
    }
    static SDL_Event Key(SDL_EventType type, SDL_Keycode key) {
        SDL_Event e{};
        e.type = type;
        e.key.keysym.sym = key;
        return e;
    }
    static SDL_Event Window(SDL_WindowEventID id) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = id;
        return e;
    }
};

// The texture build asks whether Esc or a close is waiting: it is seen behind any
// amount of other input, only a press of Esc counts, and nothing is taken away.
TEST_F(QueuedInput, AQuitRequestIsSeenBehindAnyOtherInput) {
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    struct Case {
        const char* what;
        SDL_Event last;
        bool quits;
    };
    const Case cases[] = {
        {"Esc pressed", Key(SDL_KEYDOWN, SDLK_ESCAPE), true},
        {"the window's close", Window(SDL_WINDOWEVENT_CLOSE), true},
        {"the application's quit", quit, true},
        {"another key", Key(SDL_KEYDOWN, SDLK_a), false},
        {"the window uncovered", Window(SDL_WINDOWEVENT_EXPOSED), false},
    };
    for (const Case& c : cases) {
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        PushBusyInput();
        Push(c.last);
        PlatformWindow window;
        EXPECT_EQ(QuitWaiting(window), c.quits) << c.what;
        EXPECT_TRUE(SDL_HasEvent(SDL_MOUSEMOTION) && SDL_HasEvent(c.last.type)) << c.what << ": events were taken";
    }
}

// A background window gets about a hundred mouse messages a second: one loop turn
// handles all that wait, so a wheel step or a close behind them acts at once.
TEST_F(QueuedInput, OneTurnHandlesEveryWaitingMessage) {
    PlayerApp app;
    app.music = std::make_unique<FakeMusic>();
    app.tracks = MakeTrackTable(".it");
    SelectTrack(0, app.tracks, "", *app.music, app.playback, app.engine.scenes);
    app.renderEnabled = 0;  // in the background, with nothing new to draw
    app.drawnSelections = app.playback.selections;
    app.drawnScene = app.engine.scenes.currentScene;
    PushBusyInput();
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = -1;
    Push(wheel);
    RunLoopTurn(app, MakeFrameHooks(app));
    EXPECT_DOUBLE_EQ(app.desktop.volume, StepVolume(1.0, -1));
    EXPECT_FALSE(SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) << "messages left for later turns";
    EXPECT_FALSE(app.quit);

    PushBusyInput();
    Push(Window(SDL_WINDOWEVENT_CLOSE));
    RunLoopTurn(app, MakeFrameHooks(app));
    EXPECT_TRUE(app.quit);
}

}  // namespace
