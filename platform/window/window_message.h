#pragma once
// What the player window receives, independent of the windowing system.
enum class KeyCode { Tab, Escape, Space, Left, Up, Right, Down, Other };

// The keyboard's media keys and the volume keys (+ and -, also on the keypad).
enum class MediaKey { None, PlayPause, Next, Previous, Stop, VolumeUp, VolumeDown, Mute };

// The second press of a double click arrives as LButtonDblClk / RButtonDblClk instead
// of a second press, as the player window's class asks for double-click messages.
enum class MessageType {
    Activate, KeyDown, MouseMove, LButtonDown, LButtonUp, LButtonDblClk, RButtonDown, RButtonDblClk, Moving, Close, Quit,
    Media, Wheel,
    Expose  // part of the window must be drawn again (another window uncovered it)
};

struct WindowMessage {
    MessageType type = MessageType::MouseMove;
    bool active = false;          // Activate
    KeyCode key = KeyCode::Other; // KeyDown (repeats arrive as further KeyDown messages)
    MediaKey media = MediaKey::None;  // Media
    int wheel = 0;                // Wheel: steps away from the user (up) are positive
    int x = 0, y = 0;             // mouse position in client coordinates
};
