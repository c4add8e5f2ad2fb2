#pragma once
// The console's last words after a normal end: the farewell line, then one
// line for each thing the user should know as the program ends (files not
// written, ...). The editing session gathers them; run() prints them.

#include <string>
#include <vector>

using FarewellLines = std::vector<std::string>;

void say_farewell(const FarewellLines& lines);
