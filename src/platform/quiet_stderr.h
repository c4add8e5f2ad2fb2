#pragma once
// Standard error sent nowhere for a while: audio libraries report a missing
// device to the terminal on their own, line after line.

namespace dos {

class QuietStderr {
public:
    QuietStderr();
    ~QuietStderr();
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    int saved_ = -1;  // the descriptor standard error had, kept to restore it
};

}  // namespace dos
