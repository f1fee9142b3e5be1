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

}  // namespace
