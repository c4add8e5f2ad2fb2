// Placeholder.
#include "platform/host_files.h"
namespace dos {
std::optional<std::string> read_host_file(const std::string&) { return std::nullopt; }
bool replace_host_file(const std::string&, std::string_view) { return false; }
}
