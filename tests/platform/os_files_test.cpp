#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <string>

#include "platform/calendar.h"
#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "platform/os_files.h"
#include "platform/processes.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A UTF-8 path as the standard library takes it (a plain string is read in
// the ANSI code page on Windows).
fs::path utf8(const std::string& path) { return fs::path(std::u8string(path.begin(), path.end())); }

TEST(OsFiles, RootsAndLastNames) {
    struct Case {
        const char* path;
        std::size_t root;
        std::size_t name;
    };
#ifdef _WIN32
    const Case cases[] = {
        {"C:\\games\\race.lp", 3, 9}, {"c:/games/race.lp", 3, 9}, {"C:race.lp", 2, 2},
        {"\\\\server\\share\\race.lp", 15, 15}, {"\\games\\race.lp", 1, 7}, {"games/sub\\race.lp", 0, 10},
        {"race.lp", 0, 0}, {"C:\\", 3, 3}, {"", 0, 0},
    };
#else
    const Case cases[] = {
        {"/games/race.lp", 1, 7}, {"games/race.lp", 0, 6}, {"games\\race.lp", 0, 0},  // '\' is part of a name
        {"/", 1, 1}, {"race.lp", 0, 0}, {"", 0, 0},
    };
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(dos::os::root_length(c.path), c.root) << c.path;
        EXPECT_EQ(dos::os::name_start(c.path), c.name) << c.path;
    }
}

// A game under a folder named in Cyrillic and with accents: every call of
// the file layer takes and gives the UTF-8 names.
TEST(OsFiles, NonAsciiNamesWorkThroughout) {
    test::TempDir dir;
    const std::string name = "Spi\xC3\xA9le \xD0\xA2\xD1\x80\xD0\xB0\xD1\x81\xD1\x81\xD0\xB0";  // "Spiéle Трасса"
    const std::string folder = dir / name;
    ASSERT_TRUE(dos::os::make_directory(folder));
    EXPECT_TRUE(fs::is_directory(utf8(folder)));
    EXPECT_EQ(dos::os::status(folder).kind, dos::os::Kind::DIRECTORY);
    const auto names = dos::os::list_directory(dir.path());
    ASSERT_TRUE(names);
    EXPECT_NE(std::find(names->begin(), names->end(), name), names->end());

    ASSERT_TRUE(dos::replace_host_file(folder + "/RACE.LP", "old"));
    EXPECT_EQ(test::read_file(folder + "/RACE.LP"), "old");
    EXPECT_EQ(dos::read_host_file(folder + "/RACE.LP"), "old");

    // The DOS layer inside it, a replacement keeping the stored name.
    dos::set_current_directory(folder);
    EXPECT_EQ(dos::mkdir("tarvik"), 0);
    EXPECT_EQ(dos::chdir("tarvik"), 0);
    EXPECT_EQ(dos::chdir(".."), 0);
    EXPECT_EQ(dos::current_directory(), folder);
    auto file = dos::File::replace("race.lp", "wb");
    ASSERT_NE(file, nullptr);
    EXPECT_TRUE(file->write("new", 3));
    EXPECT_TRUE(file->commit());
    EXPECT_EQ(dos::read_host_file(folder + "/RACE.LP"), "new");
    EXPECT_EQ(test::names_in(folder), (std::set<std::string>{"RACE.LP", "tarvik"}));
}

// "name/.." is a path only where the name is a directory, as in DOS.
TEST(OsFiles, AParentStepNeedsADirectoryBeforeIt) {
    test::TempDir dir;
    test::make_dirs(dir / "sub");
    test::write_file(dir / "file", "x");
    EXPECT_EQ(dos::os::status(dir / "sub/../file").kind, dos::os::Kind::FILE);
    for (const char* broken : {"missing/../file", "file/../file", "sub/missing/../../file"})
        EXPECT_EQ(dos::os::status(dir / broken).kind, dos::os::Kind::NONE) << broken;
    EXPECT_FALSE(dos::replace_host_file(dir / "missing/../new", "x"));
    EXPECT_EQ(test::names_in(dir.path()), (std::set<std::string>{"file", "sub"}));
}

// What a journal and its backups take: appending, a rotation over an older
// file, listing and removing, under a non-ASCII name too.
TEST(OsFiles, AppendRotateListAndRemove) {
    test::TempDir dir;
    const std::string folder = dir / "journal \xC3\xA9t\xC3\xA9";  // "journal été"
    ASSERT_TRUE(dos::os::make_directory(folder));
    const std::string journal = folder + "/daytona.jnl";
    for (const char* part : {"one\n", "two\n"}) {
        std::FILE* f = dos::os::open(journal, "ab");
        ASSERT_NE(f, nullptr);
        EXPECT_GE(std::fputs(part, f), 0);
        EXPECT_EQ(std::fclose(f), 0);
    }
    EXPECT_EQ(test::read_file(journal), "one\ntwo\n");

    ASSERT_TRUE(dos::replace_host_file(folder + "/daytona.jnl.old", "older"));
    EXPECT_TRUE(dos::os::replace(journal, journal + ".old"));
    EXPECT_EQ(test::read_file(journal + ".old"), "one\ntwo\n");
    EXPECT_EQ(dos::os::list_directory(folder), (std::vector<std::string>{"daytona.jnl.old"}));

    EXPECT_FALSE(dos::os::remove_directory(folder)) << "it holds a file";
    EXPECT_TRUE(dos::os::remove_file(journal + ".old"));
    EXPECT_FALSE(dos::os::remove_file(journal + ".old"));
    EXPECT_TRUE(dos::os::remove_directory(folder));
    EXPECT_FALSE(dos::os::exists(folder));
}

// The program's own files are reached without links below the program
// directory: each name on the way is looked at, not followed.
TEST(OsFiles, WayBelowABaseFindsLinksAndNonDirectories) {
    test::TempDir dir;
    const std::string base = dir / "program";
    test::make_dirs(base + "/backups/real");
    test::make_dirs(dir / "elsewhere");
    test::write_file(base + "/journal", "a file where a directory belongs");
    try {
        fs::create_directory_symlink(utf8(dir / "elsewhere"), utf8(base + "/backups/linked"));
        fs::create_symlink(utf8(dir / "elsewhere/nothing.jnl"), utf8(base + "/backups/real/dangling.jnl"));
        fs::create_directory_symlink(utf8(base), utf8(dir / "above"));
    } catch (const fs::filesystem_error&) {
        GTEST_SKIP() << "no symbolic links can be made here";
    }
#ifdef _WIN32
    if (!fs::is_symlink(utf8(base + "/backups/linked"))) GTEST_SKIP() << "the links made here are no reparse points";
#endif
    using dos::os::Way;
    const struct {
        std::string base, relative;
        Way way;
    } cases[] = {
        {base, "backups/real", Way::CLEAR},
        {base, "backups/real/20000101-000000/race.lp", Way::CLEAR},  // not there yet
        {base, "missing/deeper/still", Way::CLEAR},
        {base, "backups/linked", Way::LINK},
        {base, "backups/linked/set/race.lp", Way::LINK},
        {base, "backups/real/dangling.jnl", Way::LINK},
        {base, "journal/austral.jnl", Way::NOT_DIRECTORY},
        {dir / "above", "backups/real", Way::CLEAR},  // a link above the base is allowed
    };
    for (const auto& c : cases) EXPECT_EQ(dos::os::way_below(c.base, c.relative), c.way) << c.relative;
    EXPECT_TRUE(dos::os::is_link(base + "/backups/linked"));
    EXPECT_FALSE(dos::os::is_link(base + "/backups/real"));

    // An append never makes the file a dangling link points at.
    std::uint64_t size = 0;
    EXPECT_EQ(dos::os::open_append(base + "/backups/real/dangling.jnl", size), nullptr);
    EXPECT_FALSE(fs::exists(utf8(dir / "elsewhere/nothing.jnl")));
}

// The calendar is the machine's local time: read back through the C
// library's own conversion it names this moment.
// The lock's primitives: a rename only onto nothing, and who runs here.
TEST(OsFiles, RenameOntoNothingAndThisProcess) {
    test::TempDir dir;
    const std::string a = dir / "a.tmp", lock = dir / "t.lock";
    test::write_file(a, "first");
    EXPECT_TRUE(dos::os::rename_new(a, lock));
    EXPECT_FALSE(dos::os::exists(a));
    test::write_file(a, "second");
    errno = 0;
    EXPECT_FALSE(dos::os::rename_new(a, lock));
    EXPECT_EQ(errno, EEXIST);
    EXPECT_EQ(test::read_file(lock), "first");
    EXPECT_EQ(test::read_file(a), "second");

    // The page sees no processes: its locks are never taken over.
    if (!test::can_start_programs()) return;
    const auto started = dos::os::process_start_time(dos::os::process_id());
    ASSERT_TRUE(started);
    EXPECT_FALSE(started->empty());
    EXPECT_EQ(dos::os::process_start_time(dos::os::process_id()), started);  // the same process, the same start
    EXPECT_FALSE(dos::os::process_start_time(0x7ffffff0));                     // no such process
    EXPECT_FALSE(dos::os::host_name().empty());
}

TEST(OsFiles, CalendarIsTheLocalTime) {
    const std::time_t before = std::time(nullptr);
    const dos::CalendarTime now = dos::local_calendar_time();
    const std::time_t after = std::time(nullptr);
    std::tm local{};
    local.tm_year = now.year - 1900;
    local.tm_mon = now.month - 1;
    local.tm_mday = now.day;
    local.tm_hour = now.hour;
    local.tm_min = now.minute;
    local.tm_sec = now.second;
    local.tm_isdst = -1;
    const std::time_t back = std::mktime(&local);
    EXPECT_GE(back, before);
    EXPECT_LE(back, after);
    EXPECT_GE(now.year, 2020);
}

// The tool's directories: absolute paths by their names alone, parents up
// to the root, a tree made and removed, under a non-ASCII name too.
TEST(HostDirs, AbsolutePathsParentsAndTrees) {
    struct Case {
        const char* path;
        const char* absolute;
        const char* parent;
    };
#ifdef _WIN32
    const Case cases[] = {
        {"C:\\games\\..\\race.lp", "C:\\race.lp", "C:\\"}, {"c:/games/./nascar2/", "c:\\games\\nascar2", "c:\\games"},
        {"C:\\", "C:\\", ""},       {"C:\\..", "C:\\", ""},
    };
#else
    const Case cases[] = {
        {"/games/../race.lp", "/race.lp", "/"}, {"/games/./nascar2/", "/games/nascar2", "/games"},
        {"/", "/", ""},                           {"/..", "/", ""},
    };
#endif
    for (const Case& c : cases) {
        EXPECT_EQ(dos::host_absolute(c.path), c.absolute) << c.path;
        EXPECT_EQ(dos::host_parent(c.path), c.parent) << c.path;
    }
    const std::string here = *dos::os::working_directory();
    EXPECT_EQ(dos::host_absolute("a/../b"), here + dos::os::separator() + "b");

    test::TempDir dir;
    const std::string deep = dir / "\xC3\xA9t\xC3\xA9/a/b";  // "été/a/b"
    ASSERT_TRUE(dos::make_host_directories(deep));
    EXPECT_TRUE(dos::make_host_directories(deep)) << "it is there already";
    ASSERT_TRUE(dos::replace_host_file(deep + "/race.lp", "x"));
    EXPECT_EQ(dos::host_path_kind(deep + "/race.lp"), dos::HostPathKind::FILE);
    EXPECT_FALSE(dos::make_host_directories(deep + "/race.lp/c")) << "through a file";
    EXPECT_EQ(dos::list_host_directory(dir / "\xC3\xA9t\xC3\xA9"), (std::vector<std::string>{"a"}));
    dos::remove_host_tree(dir / "\xC3\xA9t\xC3\xA9");
    EXPECT_EQ(dos::host_path_kind(dir / "\xC3\xA9t\xC3\xA9"), dos::HostPathKind::MISSING);
}

#ifdef _WIN32
// Paths from the command line or the system may mix both separators.
TEST(OsFiles, BothSeparatorsOnWindows) {
    test::TempDir dir;
    test::make_dirs(dir / "a/b");
    std::string mixed = dir.path() + "\\a/b\\race.lp";
    ASSERT_TRUE(dos::replace_host_file(mixed, "x"));
    EXPECT_TRUE(dos::replace_host_file(dir.path() + "/a\\b/race.lp", "y"));
    EXPECT_EQ(dos::read_host_file(mixed), "y");
    EXPECT_EQ(test::names_in(dir / "a/b"), (std::set<std::string>{"race.lp"}));

    dos::set_current_directory(dir.path() + "\\");
    EXPECT_EQ(dos::current_directory(), dir.path());
    EXPECT_EQ(dos::resolve("A/B\\RACE.LP"), dir.path() + "/a/b/race.lp");
    EXPECT_EQ(dos::chdir("a\\b"), 0);
    EXPECT_EQ(dos::chdir("..\\..\\a/b"), 0);
    EXPECT_EQ(dos::current_directory(), dir.path() + "/a/b");
}
#endif

}  // namespace
