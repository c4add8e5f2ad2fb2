// Placeholder: the DOS file layer replaces this.
#include "platform/dosfile.h"
namespace dos {
namespace { std::string cwd = "."; }
void set_current_directory(const std::string& p) { cwd = p; }
const std::string& current_directory() { return cwd; }
int chdir(std::string_view) { return -1; }
int mkdir(std::string_view) { return -1; }
std::string resolve(std::string_view p) { return cwd + "/" + std::string(p); }
std::unique_ptr<File> File::open(std::string_view, std::string_view) { return nullptr; }
std::unique_ptr<File> File::replace(std::string_view, std::string_view) { return nullptr; }
File::File(std::FILE* s, bool t, std::string f, std::string tp) : stream_(s), text_(t), final_path_(std::move(f)), temp_path_(std::move(tp)) {}
File::~File() {}
int File::getc() { return EOF; }
bool File::putc(int) { return false; }
bool File::seek(long) { return false; }
char* File::gets(char*, int) { return nullptr; }
bool File::write(const void*, std::size_t) { return false; }
std::size_t File::read(void*, std::size_t) { return 0; }
bool File::printf(const char*, ...) { return false; }
bool File::commit() { return false; }
}
