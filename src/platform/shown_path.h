#pragma once
// How a path appears in the programs' messages: with the separator of the
// system it runs on, whatever mix the user typed and the program joined.

#include <string>
#include <string_view>

namespace dos {

// `path` with each separator as the system writes it: '\' on Windows, where
// '/' is one too; unchanged on POSIX. Also for a message whose only
// separators are those of the paths in it.
std::string shown_path(std::string_view path);

}  // namespace dos
