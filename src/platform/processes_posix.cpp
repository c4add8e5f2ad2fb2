#include "platform/processes.h"

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <sstream>

namespace dos::os {

std::optional<std::string> process_start_time(unsigned long pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
    if (!in) return std::nullopt;
    const std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The command's name, in parentheses, may hold spaces and parentheses:
    // the fields are counted from after its last ')'.
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(stat.substr(close + 1));
    std::string field;
    // State is the third field; the start time the twenty-second.
    for (int k = 3; k <= 22; ++k)
        if (!(fields >> field)) return std::nullopt;
    return field;
}

std::string host_name() {
    char name[256] = {};
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace dos::os
