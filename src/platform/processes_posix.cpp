#include "platform/processes.h"

#include <unistd.h>
#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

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

#ifdef __EMSCRIPTEN__
namespace {
// The page's name for the browser it runs in (page.js), written into `name`;
// 0 where it gives none (node).
EM_JS(int, page_host_name, (char* name, int size), {
    if (!Module.tarvikHostName) return 0;
    stringToUTF8(Module.tarvikHostName, name, size);
    return 1;
});
}  // namespace
#endif

std::string host_name() {
    char name[256] = {};
#ifdef __EMSCRIPTEN__
    // Every page is the same machine to the system; two browsers on one
    // folder keep their tabs' locks apart, so each is a host of its own.
    if (page_host_name(name, sizeof name)) return name;
#endif
    if (::gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

}  // namespace dos::os
