#pragma once
// File arguments with '*' and '?'. A POSIX shell expands them before the
// program starts; Windows' command prompt passes them on, so the programs
// expand them themselves there.

#include <string>
#include <vector>

namespace dos {

// Whether the last name of `path` has a '*' or '?' that the system leaves to
// the program (always false on POSIX).
bool has_wildcards(const std::string& path);
// The paths the last name of `pattern` matches, sorted, each spelt with the
// pattern's directory as typed; empty when none does. A path without
// wildcards is itself.
std::vector<std::string> expand_wildcards(const std::string& pattern);

}  // namespace dos
