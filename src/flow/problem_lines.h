#pragma once
// The console lines of a run that report a problem, for a user who started
// the window program without a console (a double click on Windows): they are
// shown to them as it ends.

#include <string>
#include <string_view>

// Every line of the console text but the blank ones and the farewells of an
// ordinary end (the user leaving, or choosing not to go on).
std::string problem_lines(std::string_view console_text);
