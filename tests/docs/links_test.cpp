// The links of the README and the documents: each file they name is there
// (the zip and the .deb keep docs/ beside the README, so these hold there
// too), and each #anchor is a heading of its document.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <set>
#include <string>

#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A heading's anchor as Markdown renderers make it: lower case, spaces
// become '-', punctuation other than '-' and '_' is dropped.
std::string anchor_of(const std::string& heading) {
    std::string anchor;
    for (unsigned char c : heading) {
        if (c == ' ') anchor += '-';
        else if (std::isalnum(c) || c == '-' || c == '_' || c >= 0x80) anchor += static_cast<char>(std::tolower(c));
    }
    return anchor;
}

struct Document {
    std::set<std::string> anchors;
    std::set<std::string> links;
};

// Headings and link targets outside fenced code.
Document read_document(const std::string& path) {
    Document doc;
    const std::string text = test::read_file(path);
    bool fenced = false;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(start, end - start);
        start = end + 1;
        if (line.rfind("```", 0) == 0) fenced = !fenced;
        if (fenced) continue;
        if (line.rfind('#', 0) == 0) {
            const std::size_t title = line.find_first_not_of('#');
            if (title != std::string::npos && line[title] == ' ') doc.anchors.insert(anchor_of(line.substr(title + 1)));
        }
        for (std::size_t at = line.find("]("); at != std::string::npos; at = line.find("](", at + 2)) {
            const std::size_t close = line.find(')', at);
            if (close != std::string::npos) doc.links.insert(line.substr(at + 2, close - at - 2));
        }
    }
    return doc;
}

TEST(Links, EveryFileAndAnchorTheDocumentsNameIsThere) {
    const fs::path root = TARVIK_SOURCE_DIR;
    std::set<fs::path> documents{root / "README.md"};
    for (const auto& entry : fs::directory_iterator(root / "docs"))
        if (entry.path().extension() == ".md") documents.insert(entry.path());
    for (const fs::path& path : documents) {
        const std::string name = fs::relative(path, root).generic_string();
        for (const std::string& link : read_document(path.string()).links) {
            if (link.find("://") != std::string::npos || link.rfind("mailto:", 0) == 0) continue;
            const std::size_t hash = link.find('#');
            const std::string file = link.substr(0, hash);
            const fs::path target = file.empty() ? path : path.parent_path() / file;
            ASSERT_TRUE(fs::exists(target)) << name << " links to " << link << ", which is not there";
            if (hash == std::string::npos) continue;
            const std::string anchor = link.substr(hash + 1);
            EXPECT_TRUE(read_document(target.string()).anchors.count(anchor))
                << name << " links to " << link << ", but " << target.filename().string() << " has no such heading";
        }
    }
}

}  // namespace
