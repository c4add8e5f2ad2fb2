/*
 * Checks the DOS-style file layer on real files in a temporary directory, where backslash paths
 * and names in any case have to reach upper-case files. Relative paths start from a current
 * directory that the layer keeps and the fixture sets before each test; a second set of overloads
 * takes the directory as an argument instead. Files are opened directly, or as replacements that
 * take effect on commit. Several tests end by comparing the exact names in a directory, so a
 * leftover temporary makes them fail.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "platform/host_files.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;

// A game copied from a DOS disk: upper-case names throughout.
class DosFiles : public ::testing::Test {
protected:
    // Tests may leave the current directory somewhere else, so it is set anew for each one; the
    // relative names they use start here.
    void SetUp() override {
        test::make_dirs(dir / "TRACKS/ATLANTA");
        test::write_file(dir / "RACE.LP", "lp-bytes");
        test::write_file(dir / "TRACKS/ATLANTA/ATLANTA.TXT", "track\r\n");
        dos::set_current_directory(dir.path());
    }
    // The names in a directory, to see that no temporary is left behind.
    static std::set<std::string> names(const std::string& path) { return test::names_in(path); }
    // True when a read-only directory stops this process (it does not stop
    // root; a read-only file stops everyone, since its bits are looked at).
    bool directory_permissions_bind() {
#ifdef _WIN32  // a read-only flag on a Windows directory keeps nothing out, and no test there asks it to
        return false;
#else
        // Tries it out instead of asking for the user id: a file is created in a directory without
        // write permission, and success means the permissions do not hold this process back.
        const std::string probe = dir / "probe";
        test::make_dirs(probe);
        ::chmod(probe.c_str(), 0555);
        bool bind = true;
        const int fd = ::open((probe + "/file").c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) {
            bind = false;
            ::close(fd);
            ::unlink((probe + "/file").c_str());
        }
        ::chmod(probe.c_str(), 0755);
        ::rmdir(probe.c_str());
        // The probe file and its directory are gone by now, which matters because the caller later
        // compares the exact set of names in dir.
        return bind;
#endif
    }
    // True when the file system tells names apart by case alone (Windows's does not).
    bool case_sensitive() {
        // Writes a lower-case name and looks for the upper-case one; finding it means both
        // spellings reach the same file.
        test::write_file(dir / "probe", "x");
        const bool sensitive = !test::file_exists(dir / "PROBE");
        fs::remove(dir / "probe");
        return sensitive;
    }
    test::TempDir dir;
};

TEST_F(DosFiles, NamesAreMatchedWithoutRegardToCase) {
    const std::string d = dir.path();
    // Parts that exist take the spelling on disk. From the first missing part on, the rest stays
    // as typed, so nothere\race.lp does not turn into RACE.LP. Dot parts and doubled or trailing
    // separators vanish, and an empty path is the current directory.
    const std::pair<const char*, std::string> cases[] = {
        {"race.lp", d + "/RACE.LP"},
        {"Race.Lp", d + "/RACE.LP"},
        {"tracks\\atlanta\\atlanta.txt", d + "/TRACKS/ATLANTA/ATLANTA.TXT"},
        {"tracks/Atlanta/ATLANTA.txt", d + "/TRACKS/ATLANTA/ATLANTA.TXT"},
        {"tracks\\atlanta\\new.lp", d + "/TRACKS/ATLANTA/new.lp"},  // a new name as typed
        {"nothere\\race.lp", d + "/nothere/race.lp"},
        {".\\tracks\\..\\race.lp", d + "/RACE.LP"},
        {"tracks\\\\atlanta\\", d + "/TRACKS/ATLANTA"},
        {"", d},
    };
    for (const auto& [path, host] : cases) EXPECT_EQ(dos::resolve(path), host) << path;

    // Where case does not tell names apart, writing race.lp would overwrite RACE.LP and leave
    // nothing to choose between.
    if (!case_sensitive()) return;
    // An exact match wins over one that differs only in case.
    test::write_file(dir / "race.lp", "lower");
    EXPECT_EQ(dos::resolve("race.lp"), d + "/race.lp");
    EXPECT_EQ(dos::resolve("RACE.LP"), d + "/RACE.LP");
}

TEST_F(DosFiles, OpenGivesNoFileWhereFopenGivesNull) {
    auto f = dos::File::open("race.lp", "rb");
    ASSERT_NE(f, nullptr);
    // The zeroed buffer supplies the terminator for the string comparison, since read stores just
    // the 8 bytes of the file.
    char bytes[16] = {};
    EXPECT_EQ(f->read(bytes, sizeof bytes), 8u);
    EXPECT_STREQ(bytes, "lp-bytes");
    EXPECT_EQ(f->getc(), EOF);
    // Seeking has to work again after the end was reached; offset 2 of "lp-bytes" is the hyphen.
    ASSERT_TRUE(f->seek(2));
    EXPECT_EQ(f->getc(), '-');

    // The rows with ab and r+b name a file that exists, so it is the mode that is refused. The
    // others meet a missing file, a missing directory, or a directory where the file should be.
    const std::pair<const char*, const char*> none[] = {
        {"missing.lp", "rb"},   {"missing.txt", "rt"}, {"tracks", "rb"},
        {"TRACKS", "wb"},       {"nodir\\new.lp", "wb"}, {"race.lp", "ab"},
        {"race.lp", "r+b"},
    };
    for (const auto& [path, mode] : none) EXPECT_EQ(dos::File::open(path, mode), nullptr) << path << " " << mode;
}

TEST_F(DosFiles, TextModeHasCrLfOnDisk) {
    {
        // The inner braces destroy the file object before its bytes are read back from disk below.
        auto f = dos::File::open("tracks\\atlanta\\out.txt", "wt");
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->printf("%d laps\n", 12));
        EXPECT_TRUE(f->write("a\nb", 3));
        EXPECT_TRUE(f->putc('\n'));
        EXPECT_TRUE(f->putc('\r'));  // a CR of its own stays one
        EXPECT_TRUE(f->putc('x'));
    }
    // The three line feeds became CR LF whether printf, write or putc sent them, and the lone CR
    // before x gained nothing.
    EXPECT_EQ(test::read_file(dir / "TRACKS/ATLANTA/out.txt"), "12 laps\r\na\r\nb\r\n\rx");

    auto f = dos::File::open("TRACKS\\ATLANTA\\OUT.TXT", "rt");
    ASSERT_NE(f, nullptr);
    // Eight bytes hold seven characters and the terminator. "12 laps" fills them exactly, so its
    // line end arrives alone in the next call. CR LF is read as one "\n", while the CR before x is
    // kept.
    char line[8];
    const char* expected[] = {"12 laps", "\n", "a\n", "b\n", "\rx"};  // fgets: at most 7 characters
    for (const char* want : expected) {
        ASSERT_NE(f->gets(line, sizeof line), nullptr) << want;
        EXPECT_STREQ(line, want);
    }
    EXPECT_EQ(f->gets(line, sizeof line), nullptr);

    // Binary mode sees the bytes as they are; plain "r" is text.
    auto raw = dos::File::open("tracks\\atlanta\\out.txt", "rb");
    char bytes[4] = {};
    EXPECT_EQ(raw->read(bytes, 3), 3u);
    EXPECT_STREQ(bytes, "12 ");
    // "12 laps" takes offsets 0 to 6, so byte 7 is the CR that text mode hides.
    ASSERT_TRUE(raw->seek(7));
    EXPECT_EQ(raw->getc(), '\r');
    auto plain = dos::File::open("tracks\\atlanta\\atlanta.txt", "r");
    char text[16] = {};
    // Seven bytes on disk, six once CR LF is read as one character.
    EXPECT_EQ(plain->read(text, sizeof text), 6u);
    EXPECT_STREQ(text, "track\n");
}

TEST_F(DosFiles, ChdirAndMkdirGiveDosResults) {
    const std::string d = dir.path();
    EXPECT_EQ(dos::chdir("tracks\\atlanta"), 0);
    EXPECT_EQ(dos::current_directory(), d + "/TRACKS/ATLANTA");
    EXPECT_NE(dos::File::open("atlanta.txt", "rt"), nullptr);
    // On paper "..\nope\.." shortens to "..", which exists, but it is refused because nope does
    // not. The empty path is refused here too, although resolve gives the current directory for
    // it.
    for (const char* bad : {"nope", "atlanta.txt", "..\\nope\\..", ""}) {
        EXPECT_EQ(dos::chdir(bad), -1) << bad;
        EXPECT_EQ(dos::current_directory(), d + "/TRACKS/ATLANTA") << bad;
    }
    EXPECT_EQ(dos::chdir("..\\.."), 0);
    EXPECT_EQ(dos::current_directory(), d);
    // Finding a directory gives its host path and moves nowhere.
    EXPECT_EQ(dos::find_directory("Tracks\\Atlanta"), d + "/TRACKS/ATLANTA");
    for (const char* bad : {"nope", "tracks\\atlanta\\atlanta.txt", ""}) EXPECT_FALSE(dos::find_directory(bad)) << bad;
    EXPECT_EQ(dos::current_directory(), d);

    EXPECT_EQ(dos::mkdir("tracks\\atlanta\\tarvik"), 0);
    EXPECT_TRUE(fs::is_directory(dir / "TRACKS/ATLANTA/tarvik"));
    // The directory just made in another case, the name of an existing file, and a parent that
    // does not exist.
    for (const char* bad : {"TRACKS\\ATLANTA\\TARVIK", "race.lp", "nodir\\sub"})
        EXPECT_EQ(dos::mkdir(bad), -1) << bad;
}

// A call given its directory works there, as the same call would from
// inside it, and leaves the current directory where it was.
TEST_F(DosFiles, CallsGivenADirectoryWorkThereAndMoveNothing) {
    const std::string d = dir.path();
    const std::string track = d + "/TRACKS/ATLANTA";
    test::make_dirs(dir / "ELSEWHERE");
    // The current directory is moved to an empty one, so a call that ignored its directory
    // argument would find nothing, or leave something behind for the check near the end.
    dos::set_current_directory(d + "/ELSEWHERE");
    struct Case {
        std::string from;
        const char* path;
        bool opens;
    };
    // The same name is tried from two directories: atlanta.txt opens from track but not from d, so
    // there is no search beyond the directory given.
    for (const Case& c : std::vector<Case>{{track, "atlanta.txt", true},
                                           {track, "..\\..\\race.lp", true},
                                           {d, "Tracks\\Atlanta\\ATLANTA.txt", true},
                                           {d, "atlanta.txt", false},
                                           {track, "race.lp", false},
                                           {track, "", false}})
        EXPECT_EQ(dos::File::open(c.from, c.path, "rb") != nullptr, c.opens) << c.from << " " << c.path;
    EXPECT_EQ(dos::File::open(track, "atlanta.txt", "rt")->getc(), 't');

    EXPECT_EQ(dos::find_directory(d, "tracks\\atlanta"), track);
    EXPECT_EQ(dos::find_directory(track, "."), track);
    EXPECT_FALSE(dos::find_directory(track, "tracks"));
    EXPECT_EQ(dos::resolve(track, "Atlanta.Txt"), track + "/ATLANTA.TXT");

    EXPECT_EQ(dos::mkdir(track, "tarvik"), 0);
    EXPECT_TRUE(fs::is_directory(dir / "TRACKS/ATLANTA/tarvik"));
    EXPECT_EQ(dos::mkdir(track, "TARVIK"), -1);
    EXPECT_FALSE(fs::exists(dir / "ELSEWHERE/tarvik"));

    // A new file keeps the spelling typed here, Pit.lp, and the calls below still find it as
    // PIT.LP and pit.lp.
    auto file = dos::File::replace(track, "Pit.lp", "wb");
    ASSERT_TRUE(file);
    file->write("pit", 3);
    EXPECT_TRUE(file->commit());
    EXPECT_EQ(test::read_file(dir / "TRACKS/ATLANTA/Pit.lp"), "pit");
    EXPECT_TRUE(dos::modified_ns(track, "PIT.LP"));
    EXPECT_FALSE(dos::modified_ns(d, "pit.lp"));
    EXPECT_FALSE(dos::read_trouble(track, "pit.lp"));
    ::chmod((dir / "TRACKS/ATLANTA/Pit.lp").c_str(), 0444);
    // One error code, two explanations: in track the file's own bits show that it is read-only,
    // while d holds no pit.lp to blame, so there it is a matter of permission.
    EXPECT_EQ(dos::write_trouble(track, "pit.lp", EACCES), dos::WriteTrouble::read_only);
    EXPECT_EQ(dos::write_trouble(d, "pit.lp", EACCES), dos::WriteTrouble::no_permission);
    ::chmod((dir / "TRACKS/ATLANTA/Pit.lp").c_str(), 0644);
    EXPECT_EQ(test::names_in(d + "/ELSEWHERE"), std::set<std::string>{});

    EXPECT_EQ(dos::current_directory(), d + "/ELSEWHERE");
}

TEST_F(DosFiles, ReplaceCommitsWholeOrNotAtAll) {
    ::chmod((dir / "RACE.LP").c_str(), 0640);
    {
        auto f = dos::File::replace("race.lp", "wb");
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->write("new", 3));
        // Until the commit the old file is whole.
        EXPECT_EQ(test::read_file(dir / "RACE.LP"), "lp-bytes");
        EXPECT_TRUE(f->commit());
        // A commit counts once; a second one reports failure and leaves the new contents alone.
        EXPECT_FALSE(f->commit());
    }
    EXPECT_EQ(test::read_file(dir / "RACE.LP"), "new");
#ifndef _WIN32  // Windows keeps a read-only flag, no permission bits
    struct stat st {};
    // The old file had mode 0640, and the replacement has to take it over instead of the default
    // for new files.
    ASSERT_EQ(::stat((dir / "RACE.LP").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif

    // Dropped without a commit: nothing changes.
    {
        // The object is destroyed at the closing brace without a commit, which has to discard what
        // was written.
        auto f = dos::File::replace("RACE.LP", "wt");
        ASSERT_NE(f, nullptr);
        f->printf("lost\n");
    }
    EXPECT_EQ(test::read_file(dir / "RACE.LP"), "new");

    // A new file in text mode.
    {
        auto f = dos::File::replace("tracks\\atlanta\\new.txt", "wt");
        ASSERT_NE(f, nullptr);
        f->printf("a\n");
        EXPECT_TRUE(f->commit());
    }
    EXPECT_EQ(test::read_file(dir / "TRACKS/ATLANTA/new.txt"), "a\r\n");

    // Where no file can stand, there is no replacement.
    for (const char* bad : {"tracks", "nodir\\race.lp"}) EXPECT_EQ(dos::File::replace(bad, "wb"), nullptr) << bad;
    // The file exists and could be read; a replacement needs a writing mode.
    EXPECT_EQ(dos::File::replace("race.lp", "rb"), nullptr);

    EXPECT_EQ(names(dir.path()), (std::set<std::string>{"RACE.LP", "TRACKS"}));
    EXPECT_EQ(names(dir / "TRACKS/ATLANTA"), (std::set<std::string>{"ATLANTA.TXT", "new.txt"}));
}

TEST_F(DosFiles, FailedCommitLeavesTheTargetAndNoTemporary) {
    // The target turns into a directory while the new data is written.
    auto f = dos::File::replace("tracks\\atlanta\\atlanta.txt", "wt");
    ASSERT_NE(f, nullptr);
    f->printf("new\n");
    // The swap comes after the replacement was opened without trouble, so it is the commit itself
    // that meets the directory and has to fail and tidy up.
    fs::remove(dir / "TRACKS/ATLANTA/ATLANTA.TXT");
    fs::create_directory(dir / "TRACKS/ATLANTA/ATLANTA.TXT");
    EXPECT_FALSE(f->commit());
    EXPECT_FALSE(f->good());
    EXPECT_TRUE(fs::is_directory(dir / "TRACKS/ATLANTA/ATLANTA.TXT"));
    EXPECT_EQ(names(dir / "TRACKS/ATLANTA"), (std::set<std::string>{"ATLANTA.TXT"}));
}

TEST_F(DosFiles, ReadOnlyFileOrDirectoryIsNotReplaced) {
    ::chmod((dir / "RACE.LP").c_str(), 0444);
    // On POSIX, renaming over a file needs write permission on its directory, not on the file. A
    // read-only target is kept only because its own bits are looked at, which holds for root as
    // well.
    EXPECT_EQ(dos::File::replace("race.lp", "wb"), nullptr);
    EXPECT_FALSE(dos::replace_host_file(dir / "RACE.LP", "new"));
    EXPECT_EQ(test::read_file(dir / "RACE.LP"), "lp-bytes");

    // Made read-only between the start and the commit.
    ::chmod((dir / "TRACKS/ATLANTA/ATLANTA.TXT").c_str(), 0644);
    auto f = dos::File::replace("tracks\\atlanta\\atlanta.txt", "wt");
    ASSERT_NE(f, nullptr);
    f->printf("new\n");
    ::chmod((dir / "TRACKS/ATLANTA/ATLANTA.TXT").c_str(), 0444);
    // The bits have to be looked at again at commit; a check at the start alone would miss this
    // change.
    EXPECT_FALSE(f->commit());
    EXPECT_EQ(test::read_file(dir / "TRACKS/ATLANTA/ATLANTA.TXT"), "track\r\n");

    if (directory_permissions_bind()) {  // not for root
        ::chmod((dir / "TRACKS/ATLANTA").c_str(), 0555);
        // other.txt does not exist, so here it is the directory's mode that stops the replacement,
        // not a file's.
        EXPECT_EQ(dos::File::replace("tracks\\atlanta\\other.txt", "wt"), nullptr);
        ::chmod((dir / "TRACKS/ATLANTA").c_str(), 0755);
    }
    EXPECT_EQ(names(dir / "TRACKS/ATLANTA"), (std::set<std::string>{"ATLANTA.TXT"}));
    EXPECT_EQ(names(dir.path()), (std::set<std::string>{"RACE.LP", "TRACKS"}));
}

TEST_F(DosFiles, HostFilesReadAndReplaceWholeFiles) {
    EXPECT_EQ(dos::read_host_file(dir / "RACE.LP"), "lp-bytes");
    EXPECT_EQ(dos::read_host_file(dir / "missing"), std::nullopt);
    EXPECT_EQ(dos::read_host_file(dir / "TRACKS"), std::nullopt);

    // 0x1a is Ctrl-Z, which DOS text mode takes as the end of a file. The bytes have to come
    // through unchanged, in an amount larger than usual stream buffers.
    const std::string big(200000, '\x1a');
    EXPECT_TRUE(dos::replace_host_file(dir / "RACE.LP", big));
    EXPECT_EQ(dos::read_host_file(dir / "RACE.LP"), big);
    // An empty file reads back as an empty string, distinct from the nullopt of a missing file or
    // a directory.
    EXPECT_TRUE(dos::replace_host_file(dir / "empty", ""));
    EXPECT_EQ(dos::read_host_file(dir / "empty"), "");
    EXPECT_FALSE(dos::replace_host_file(dir / "TRACKS", "x"));
    EXPECT_FALSE(dos::replace_host_file(dir / "nodir/x", "x"));
    EXPECT_EQ(names(dir.path()), (std::set<std::string>{"RACE.LP", "TRACKS", "empty"}));
}

}  // namespace
