#pragma once
// Host paths put together, one way for the editor and tarvik-lp.

#include <string>

namespace files {

// "dir/name" without a doubled separator; `name` alone when `dir` is empty.
std::string joined(const std::string& dir, const std::string& name);

}  // namespace files
