/*
 * Treats '*' and '?' as ordinary characters, so every path stands for itself.
 */
#include "platform/wildcards.h"

namespace dos {

bool has_wildcards(const std::string&) { return false; }

std::vector<std::string> expand_wildcards(const std::string& pattern) { return {pattern}; }

}  // namespace dos
