#pragma once
// What the player window receives, independent of the windowing system.
enum class KeyCode { Tab, Escape, Space, Left, Up, Right, Down, Other };

// The second press of a double click arrives as LButtonDblClk / RButtonDblClk instead
// of a second press, as the player window's class asks for double-click messages.
enum class MessageType {
    Activate, KeyDown, MouseMove, LButtonDown, LButtonUp, LButtonDblClk, RButtonDown, RButtonDblClk, Moving, Close, Quit
};

struct WindowMessage {
    MessageType type = MessageType::MouseMove;
    bool active = false;          // Activate
    KeyCode key = KeyCode::Other; // KeyDown (repeats arrive as further KeyDown messages)
    int x = 0, y = 0;             // mouse position in client coordinates
};
