/*
 * Copies the arguments; the console calls do nothing here.
 */
#include "platform/program_start.h"

namespace dos {

ProgramArguments::ProgramArguments(int argc, char** argv) {
    for (int i = 0; i < argc; ++i) text_.emplace_back(argv[i]);
    // Only once text_ is full, as its growth would move the strings.
    for (std::string& arg : text_) pointers_.push_back(arg.data());
    pointers_.push_back(nullptr);
}

void start_console_program() {}

void binary_standard_output() {}

bool attach_console() { return true; }

void show_problems(const std::string&, const std::string&) {}

}  // namespace dos
