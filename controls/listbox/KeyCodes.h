#pragma once

#include <Qt>

class QKeyEvent;

// The numbers the list's events carry for keys, modifier keys and mouse buttons: the classic
// desktop key codes (38 Up, 40 Down, 65 A, ...), Shift state 1 Shift + 2 Ctrl + 4 Alt, and
// buttons 1 left, 2 right, 4 middle.
namespace KeyCodes {

enum : short {
    Back = 8,
    Tab = 9,
    Return = 13,
    Shift = 16,
    Control = 17,
    Menu = 18,
    Pause = 19,
    Capital = 20,
    Escape = 27,
    Space = 32,
    PageUp = 33,
    PageDown = 34,
    End = 35,
    Home = 36,
    Left = 37,
    Up = 38,
    Right = 39,
    Down = 40,
    Insert = 45,
    Delete = 46,
    F1 = 112,
};

enum : short { ShiftMask = 1, CtrlMask = 2, AltMask = 4 };
enum : short { LeftButton = 1, RightButton = 2, MiddleButton = 4 };

// The key code of a key event; 0 for a key that has none.
short fromKeyEvent(const QKeyEvent *event);
short shiftState(Qt::KeyboardModifiers modifiers);
short buttonCode(Qt::MouseButtons buttons);

} // namespace KeyCodes
