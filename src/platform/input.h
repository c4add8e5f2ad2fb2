#pragma once
// What the user gives the program: key bytes, and where a window has one,
// the mouse. Mouse actions are input of their own, never key codes.

namespace dos {

struct Input {
    enum Kind { KEY, CLICK, WHEEL, CTRL_WHEEL } kind = KEY;
    int key = 0;       // KEY: the byte getch gives
    int x = 0, y = 0;  // CLICK: the pixel of the 640x480 picture under the pointer
    int notches = 0;   // WHEEL, CTRL_WHEEL: positive turned away from the user
};

}  // namespace dos
