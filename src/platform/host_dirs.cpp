#include "platform/host_dirs.h"

#include <algorithm>
#include <filesystem>

#include "platform/dosfile.h"
#include "platform/host_files.h"

namespace fs = std::filesystem;

namespace dos {

HostPathKind host_path_kind(const std::string& path) {
    std::error_code ec;
    const fs::file_status s = fs::status(path, ec);
    if (ec || !fs::exists(s)) return HostPathKind::MISSING;
    if (fs::is_regular_file(s)) return HostPathKind::FILE;
    if (fs::is_directory(s)) return HostPathKind::DIRECTORY;
    return HostPathKind::OTHER;
}

std::optional<std::vector<std::string>> list_host_directory(const std::string& path) {
    if (write_fault_strikes(WriteFault::LIST)) return std::nullopt;
    std::error_code ec;
    fs::directory_iterator it(path, ec);
    if (ec) return std::nullopt;
    std::vector<std::string> names;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec) return std::nullopt;
        names.push_back(it->path().filename().string());
    }
    if (ec) return std::nullopt;
    std::sort(names.begin(), names.end());
    return names;
}

bool make_host_directory(const std::string& path) {
    if (write_fault_strikes(WriteFault::MAKE_DIRECTORY)) return false;
    std::error_code ec;
    return fs::create_directory(path, ec) && !ec;
}

bool make_host_directories(const std::string& path) {
    if (write_fault_strikes(WriteFault::MAKE_DIRECTORY)) return false;
    std::error_code ec;
    fs::create_directories(path, ec);
    return fs::is_directory(path, ec);
}

void remove_host_tree(const std::string& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
}

std::string host_parent(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path, ec).lexically_normal();
    if (ec) return "";
    if (!p.has_filename()) p = p.parent_path();  // "dir/" names dir
    const fs::path parent = p.parent_path();
    return parent == p ? "" : parent.string();
}

}  // namespace dos
