// The host file layer's operations beyond whole-file replacement: appending
// with a flush, renaming, listing, removing, making directories and copying,
// on real files, each also under the failing disk of the test hook.

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dosfile.h"
#include "platform/host_dirs.h"
#include "platform/host_files.h"
#include "support/test_support.h"

namespace {

namespace fs = std::filesystem;
using F = dos::WriteFault;

// Turns the injected fault off whatever the test does.
struct Fault {
    // The fault holds from here to the end of the enclosing scope, so a test checks what is left
    // on disk after an inner block closes. Where a test declares it before the file it opens and
    // after its TempDir, the file closes first, then the fault lifts, then the directory goes.
    explicit Fault(const F& f) { dos::inject_write_failure(f); }
    ~Fault() { dos::inject_write_failure({}); }
};

// A failed listing makes value() throw, so the test fails instead of comparing an empty list.
// Nothing is sorted here: the tests compare in name order, so the listing itself must come sorted.
std::vector<std::string> names(const std::string& dir) { return dos::list_host_directory(dir).value(); }

TEST(FileOps, AppendGoesToTheEndAndStays) {
    test::TempDir dir;
    const std::string path = dir / "record";
    {
        auto f = dos::AppendFile::open(path);
        ASSERT_NE(f, nullptr);
        EXPECT_EQ(f->size(), 0u);
        EXPECT_TRUE(f->append("one,"));
        // The explicit length keeps the leading NUL, which a plain literal would take as its end.
        // 4 bytes after the 4 of "one," give the size of 8.
        EXPECT_TRUE(f->append(std::string("\0two", 4)));
        EXPECT_EQ(f->size(), 8u);
        EXPECT_EQ(test::read_file(path), std::string("one,\0two", 8));  // there before the file is closed
    }
    // Opening an existing file must neither truncate it nor count from zero: size() starts at the
    // 8 bytes already there, and the next append makes 9.
    auto again = dos::AppendFile::open(path);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->size(), 8u);
    EXPECT_TRUE(again->append("!"));
    EXPECT_EQ(test::read_file(path), std::string("one,\0two!", 9));

    // A directory, a file whose parent does not exist and an empty path each give null; opening
    // does not make missing parents.
    for (const std::string& bad : {dir.path(), dir / "missing/record", std::string()})
        EXPECT_EQ(dos::AppendFile::open(bad), nullptr) << bad;
}

TEST(FileOps, FailedAppendLeavesTheFileAsItWas) {
    // Only the CREATE fault stops the open. The other kinds let it succeed and show at the first
    // append, so `opens` tells which of the two calls must fail.
    const struct {
        F fault;
        bool opens;
    } cases[] = {
        {{.kind = F::CREATE, .ops = F::APPEND}, false},
        {{.kind = F::WRITE, .ops = F::APPEND}, true},
        {{.kind = F::WRITE, .bytes = 3, .ops = F::APPEND}, true},  // part of the bytes reach the disk
        {{.kind = F::SYNC, .ops = F::APPEND}, true},
        {{.kind = F::RENAME, .ops = F::APPEND}, true},
    };
    for (const auto& c : cases) {
        test::TempDir dir;
        const std::string path = dir / "record";
        test::write_file(path, "kept");
        Fault fault(c.fault);
        auto f = dos::AppendFile::open(path);
        EXPECT_EQ(f != nullptr, c.opens) << c.fault.kind;
        if (f) {
            EXPECT_FALSE(f->append("lost bytes")) << c.fault.kind;
            EXPECT_FALSE(f->append("more")) << c.fault.kind;  // the disk stays full or failing
            // Still the 4 bytes of "kept": a failed append must not move the size, even when 3 of
            // its bytes were written and had to be taken back.
            EXPECT_EQ(f->size(), 4u);
        }
        EXPECT_EQ(test::read_file(path), "kept") << c.fault.kind;
        // Both appends fail, yet one failure is counted: the second is refused without the hook
        // striking again.
        EXPECT_EQ(dos::injected_failures(), 1);
        EXPECT_EQ(names(dir.path()), std::vector<std::string>{"record"});
    }

    // Room for one append of two: the first is whole, the second gone.
    test::TempDir dir;
    // The 6 bytes are a budget across appends. "first" uses 5, so "second" gets 1 of its 6 bytes
    // out before failing, and that byte must not remain in the file.
    Fault fault({.kind = F::WRITE, .bytes = 6, .ops = F::APPEND});
    auto f = dos::AppendFile::open(dir / "record");
    EXPECT_TRUE(f->append("first"));
    EXPECT_FALSE(f->append("second"));
    EXPECT_EQ(test::read_file(dir / "record"), "first");
}

TEST(FileOps, RenameListRemoveAndMakeDirectories) {
    test::TempDir dir;
    ASSERT_TRUE(dos::make_host_directories(dir / "a/b/c"));
    EXPECT_TRUE(dos::make_host_directories(dir / "a/b/c"));  // there already
    EXPECT_TRUE(dos::make_host_directories(dir / "a/b/"));
    test::write_file(dir / "a/file", "x");
    // An existing path counts as success only if it is a directory; a plain file in the way fails,
    // both as the last part and as a parent.
    EXPECT_FALSE(dos::make_host_directories(dir / "a/file"));
    EXPECT_FALSE(dos::make_host_directories(dir / "a/file/d"));

    test::write_file(dir / "a/b/old", "old");
    test::write_file(dir / "a/b/new", "new");
    // Renaming onto an existing file replaces it, so "old" now holds the bytes of "new" and one
    // name is left.
    EXPECT_TRUE(dos::rename_host_file(dir / "a/b/new", dir / "a/b/old"));
    EXPECT_EQ(test::read_file(dir / "a/b/old"), "new");
    EXPECT_TRUE(dos::rename_host_file(dir / "a/b/old", dir / "a/moved"));
    // The previous rename took the source away, and a missing source is a failure.
    EXPECT_FALSE(dos::rename_host_file(dir / "a/b/old", dir / "a/again"));

    // The extra parentheses keep the macro from splitting the braced list at its commas; lists of
    // one name do without them. Directories and files are listed alike.
    EXPECT_EQ(names(dir / "a"), (std::vector<std::string>{"b", "file", "moved"}));
    EXPECT_EQ(names(dir / "a/b"), std::vector<std::string>{"c"});
    // An empty optional tells a failed listing from an empty directory, which would give an empty
    // list.
    EXPECT_FALSE(dos::list_host_directory(dir / "a/none"));
    EXPECT_FALSE(dos::list_host_directory(dir / "a/file"));

    // Removal is not recursive, so the tree has to come down from the inside: c first, then b.
    EXPECT_FALSE(dos::remove_host_path(dir / "a/b"));  // not empty
    EXPECT_TRUE(dos::remove_host_path(dir / "a/b/c"));
    EXPECT_TRUE(dos::remove_host_path(dir / "a/b"));
    EXPECT_TRUE(dos::remove_host_path(dir / "a/file"));
    EXPECT_FALSE(dos::remove_host_path(dir / "a/file"));
    EXPECT_EQ(names(dir / "a"), std::vector<std::string>{"moved"});
}

TEST(FileOps, OneStepOperationsFailUnderTheFault) {
    test::TempDir dir;
    test::make_dirs(dir / "d/empty");
    test::write_file(dir / "d/f", "f");
    const struct {
        unsigned op;
        // A plain function pointer is enough because the lambdas capture nothing; the directory
        // comes in as an argument.
        bool (*run)(const test::TempDir&);
    } cases[] = {
        {F::MOVE, [](const test::TempDir& d) { return dos::rename_host_file(d / "d/f", d / "d/g"); }},
        {F::LIST, [](const test::TempDir& d) { return dos::list_host_directory(d / "d").has_value(); }},
        {F::REMOVE, [](const test::TempDir& d) { return dos::remove_host_path(d / "d/empty"); }},
        {F::MAKE_DIRECTORY, [](const test::TempDir& d) { return dos::make_host_directories(d / "d/new/deeper"); }},
    };
    for (const auto& c : cases) {
        {
            // CREATE serves for all four cases, since `ops` picks the operation struck. The inner
            // block must end before names() below, which would otherwise list under the LIST fault
            // and throw.
            Fault fault({.kind = F::CREATE, .ops = c.op});
            EXPECT_FALSE(c.run(dir)) << c.op;
            EXPECT_EQ(dos::injected_failures(), 1) << c.op;
        }
        // The cases share one tree, so each must leave it untouched for the next. A leftover "new"
        // would show that the directories were made in part.
        EXPECT_EQ(names(dir / "d"), (std::vector<std::string>{"empty", "f"})) << c.op;
    }
}

TEST(FileOps, CopyIsWholeOrNothing) {
    test::TempDir dir;
    test::write_file(dir / "from", std::string("LP\0bytes", 8));
    ASSERT_TRUE(dos::copy_host_file(dir / "from", dir / "to"));
    EXPECT_EQ(test::read_file(dir / "to"), std::string("LP\0bytes", 8));
    EXPECT_FALSE(dos::copy_host_file(dir / "none", dir / "to"));
    EXPECT_FALSE(dos::copy_host_file(dir / "from", dir / "no/such/dir"));

    test::write_file(dir / "to", "old copy");
    for (F::Kind kind : {F::CREATE, F::WRITE, F::SYNC, F::RENAME}) {
        {
            // With 3 of the 8 source bytes allowed, the WRITE case breaks off in mid-copy; the
            // target must keep its old text rather than a 3-byte beginning.
            Fault fault({.kind = kind, .bytes = 3, .ops = F::COPY});
            // Succeeds under a fault meant for copies and adds nothing to the failure count. It
            // also creates "other", which is why the listing below includes it.
            EXPECT_TRUE(dos::replace_host_file(dir / "other", "a replacement is no copy")) << kind;
            EXPECT_FALSE(dos::copy_host_file(dir / "from", dir / "to")) << kind;
            EXPECT_EQ(dos::injected_failures(), 1) << kind;
        }
        EXPECT_EQ(test::read_file(dir / "to"), "old copy") << kind;
        EXPECT_EQ(names(dir.path()), (std::vector<std::string>{"from", "other", "to"})) << kind;
    }
    // The saves' faults alone strike replacements, not copies.
    Fault saves({.kind = F::CREATE});
    EXPECT_TRUE(dos::copy_host_file(dir / "from", dir / "to"));
    EXPECT_FALSE(dos::replace_host_file(dir / "other", "x"));
}

// A read that fails part way gives none of what came, with the reason; the
// read fault strikes reads alone, and the write faults never strike a read.
TEST(FileOps, AReadThatFailsPartWayGivesNothing) {
    test::TempDir dir;
    std::string bytes(200000, '\0');
    // The values wrap modulo 256: byte 1 holds 7 and byte 37 holds 259 - 256 = 3. As 7 is odd, the
    // pattern repeats only every 256 bytes, so most misplaced pieces would show.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 7);
    test::write_file(dir / "big.lp", bytes);
    const struct {
        const char* what;
        long after;  // bytes read before the failure
        int error;   // the fault's, 0 for the usual one
        int reason;  // errno as the read ends
    } cases[] = {
        {"at the first byte", 0, 0, EIO},
        {"beyond the first buffer", 70000, 0, EIO},
        {"after the last byte", 300000, 0, EIO},
        {"with the system's reason", 12, EACCES, EACCES},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An `after` of 300000 lies beyond the 200000 bytes of the file, so all the data arrives
        // and the read must still fail at its end.
        Fault fault({.kind = F::READ, .bytes = c.after, .error = c.error, .ops = F::READ_FILE});
        // Cleared first, so that a value left by an earlier case cannot pass for this one's
        // reason.
        errno = 0;
        EXPECT_FALSE(dos::read_host_file(dir / "big.lp"));
        EXPECT_EQ(errno, c.reason);
        EXPECT_EQ(dos::injected_failures(), 1);
    }
    {
        // The second read alone; a file not there is not read at all.
        Fault fault({.kind = F::READ, .skip = 1, .ops = F::READ_FILE});
        EXPECT_FALSE(dos::read_host_file(dir / "gone.lp"));
        EXPECT_EQ(dos::read_host_file(dir / "big.lp"), bytes);
        EXPECT_TRUE(dos::replace_host_file(dir / "other", "a write is no read"));
        // This is the second read that counts: the missing file used up nothing, the full read
        // took the one skip, and the replacement is a write. The fault strikes once, so the read
        // after it succeeds.
        EXPECT_FALSE(dos::read_host_file(dir / "big.lp", 10));
        EXPECT_EQ(dos::read_host_file(dir / "other"), "a write is no read");
        EXPECT_EQ(dos::injected_failures(), 1);
    }
    Fault writes({.kind = F::CREATE, .ops = F::ALL});
    // The second argument caps the read: a longer file gives its first 5 bytes and is not refused.
    EXPECT_EQ(dos::read_host_file(dir / "big.lp", 5), bytes.substr(0, 5));
    EXPECT_EQ(dos::injected_failures(), 0);
}

TEST(FileOps, ReplacementTemporariesAreKnownByTheirName) {
    // The accepted form is a dot, a name that is not empty, ".tmp-", digits, a hyphen and digits,
    // with nothing after. The last ".tmp-" decides: in ".a.tmp-b.tmp-99-100" the name is
    // "a.tmp-b". "..tmp-1-1" fails because its name is empty.
    const std::pair<const char*, bool> cases[] = {
        {".race.lp.tmp-123-4", true},     {".RACE.LP.tmp-1-1", true},  {".x.tmp-0-0", true},
        {".a.tmp-b.tmp-99-100", true},    {"race.lp.tmp-123-4", false}, {"..tmp-1-1", false},
        {".race.lp.tmp-123-", false},     {".race.lp.tmp--4", false},  {".race.lp.tmp-12a-4", false},
        {".race.lp.tmp-123-4.bak", false}, {".race.lp", false},         {".tmp-1-2", false},
    };
    for (const auto& [name, temporary] : cases) EXPECT_EQ(dos::is_replacement_temporary(name), temporary) << name;
    // With a second argument the name inside must also equal the target, letter case included.
    EXPECT_TRUE(dos::is_replacement_temporary(".race.lp.tmp-1-2", "race.lp"));
    EXPECT_FALSE(dos::is_replacement_temporary(".race.lp.tmp-1-2", "pit.lp"));
    EXPECT_FALSE(dos::is_replacement_temporary(".race.lp.tmp-1-2", "RACE.LP"));

    // What a replacement really leaves, cut off before its commit.
    test::TempDir dir;
    std::string temp;
    // Fills `temp` with the path of the new temporary. Closing the stream without a commit leaves
    // that file behind, as an interrupted save would.
    std::FILE* stream = dos::open_replacement(dir / "race.lp", temp);
    ASSERT_NE(stream, nullptr);
    std::fclose(stream);
    const std::string left = temp.substr(temp.rfind('/') + 1);
    EXPECT_TRUE(dos::is_replacement_temporary(left, "race.lp")) << left;
    test::write_file(dir / ".pit.lp.tmp-1-1", "");
    test::write_file(dir / "race.lp", "kept");
    test::make_dirs(dir / ".dir.tmp-1-1");
    // The named sweep has to run first, since the one without a name takes the temporaries of
    // every target and would leave it nothing to find.
    EXPECT_EQ(dos::remove_replacement_temporaries(dir.path(), "race.lp"), std::vector<std::string>{left});
    EXPECT_EQ(dos::remove_replacement_temporaries(dir.path()), std::vector<std::string>{".pit.lp.tmp-1-1"});
    // The directory fits the pattern by name but stays, as only files are swept; the real race.lp
    // stays too.
    EXPECT_EQ(names(dir.path()), (std::vector<std::string>{".dir.tmp-1-1", "race.lp"}));
}

}  // namespace
