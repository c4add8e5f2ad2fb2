#pragma once
// What a program's main does first, on every system: its arguments in
// UTF-8, and on Windows the standard streams it needs.

#include <string>
#include <vector>

namespace dos {

// The command line in UTF-8: argv itself on POSIX; on Windows the wide
// command line, since argv there is in the ANSI code page and loses every
// character it cannot spell.
class ProgramArguments {
public:
    ProgramArguments(int argc, char** argv);
    int argc() const { return static_cast<int>(text_.size()); }
    char** argv() { return pointers_.data(); }

private:
    std::vector<std::string> text_;
    std::vector<char*> pointers_;
};

// A console program: UTF-8 text reaches the console as such (Windows).
void start_console_program();
// Standard output takes bytes as they are: no "\n" turned into CR LF (Windows).
void binary_standard_output();

// A window program (Windows's GUI subsystem) starts without a console. This
// keeps the files or pipes it was given for standard output and error and
// attaches the others to the console of the program that started it (cmd,
// or tarvik.com); false when its output reaches nothing, as after a double
// click. Always true on POSIX.
bool attach_console();
// Tells a user without a console what went wrong, in one message box (its
// text goes to the file TARVIK_MESSAGE_BOX_LOG names instead, for tests).
void show_problems(const std::string& title, const std::string& text);

}  // namespace dos
