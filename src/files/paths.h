#pragma once
// Host paths put together, one way for the editor and tarvik-lp.

#include <string>

namespace files {

// "dir/name" without a doubled separator; `name` alone when `dir` is empty.
std::string joined(const std::string& dir, const std::string& name);

// The last name of a path, after its last separator of either kind on
// Windows (tarvik-lp's paths are the system's own, the editor's joined with
// '/'): "tracks/daytona/" gives "daytona".
std::string last_name(const std::string& path);

}  // namespace files
