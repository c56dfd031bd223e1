// Why a path the user picked cannot be read, found on real paths of each kind and worded for the
// messages every reader shows.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "platform/FileBytes.h"
#include "platform/FileKind.h"
#include "support/TestVideos.h"

namespace ledshow {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;

// Each case pairs an errno value with whether the path was a link: a missing entry or a link loop
// on a link means a dangling link, while EACCES stays a permission problem even on a link, and EIO
// falls to Unreadable.
TEST(FileKind, ErrorsOfAFailedOpenAreClassified) {
    struct Case {
        int error;
        bool isLink;
        FileProblem want;
    };
    for (const Case c : {Case{ENOENT, false, FileProblem::Missing}, Case{ENOTDIR, false, FileProblem::Missing},
                         Case{ENOENT, true, FileProblem::DanglingLink}, Case{ELOOP, true, FileProblem::DanglingLink},
                         Case{EACCES, false, FileProblem::NoPermission}, Case{EPERM, false, FileProblem::NoPermission},
                         Case{EACCES, true, FileProblem::NoPermission}, Case{EIO, false, FileProblem::Unreadable}}) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(problemOfError(c.error, c.isLink), c.want);
    }
}

// One path of each kind is built in a temporary folder, and each is opened through InputFile to
// compare its problem, its worded reason and whether it holds a descriptor.
TEST(FileKind, EachKindOfPathGetsItsReason) {
    TempFolder dir("ledshow-filekind");
    const fs::path file = dir.path / "file.gif";
    std::ofstream(file) << "GIF89a";
    fs::create_directory(dir.path / "folder.gif");
    fs::create_symlink(dir.path / "gone.gif", dir.path / "dangling.gif");
    // These two links point at each other, so following either one loops; the cases expect that to
    // be reported like a link to nothing.
    fs::create_symlink(dir.path / "loop-b.gif", dir.path / "loop-a.gif");
    fs::create_symlink(dir.path / "loop-a.gif", dir.path / "loop-b.gif");
    fs::create_symlink(file, dir.path / "link.gif");
    // A named pipe, like the folder and /dev/null below, exists but is expected to be refused as
    // not a file.
    ASSERT_EQ(::mkfifo((dir.path / "pipe.gif").c_str(), 0600), 0);
    struct Case {
        fs::path path;
        FileProblem want;
        const char* reason;
    };
    const Case cases[] = {
        {file, FileProblem::None, ""},
        {dir.path / "link.gif", FileProblem::None, ""},
        {dir.path / "missing.gif", FileProblem::Missing, "it does not exist"},
        {file / "inside.gif", FileProblem::Missing, "it does not exist"},
        {dir.path / "dangling.gif", FileProblem::DanglingLink, "it is a link that leads to no file"},
        {dir.path / "loop-a.gif", FileProblem::DanglingLink, "it is a link that leads to no file"},
        {dir.path / "folder.gif", FileProblem::NotAFile, "it is not a file"},
        {dir.path / "pipe.gif", FileProblem::NotAFile, "it is not a file"},
        {"/dev/null", FileProblem::NotAFile, "it is not a file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const InputFile f(c.path.string());
        EXPECT_EQ(f.problem(), c.want);
        EXPECT_EQ(f.reason(), c.reason);
        // A descriptor is held only when no problem was found.
        EXPECT_EQ(f.fd() >= 0, c.want == FileProblem::None);
    }
    // Six is the length of the "GIF89a" text written above.
    EXPECT_EQ(InputFile(file.string()).size(), 6u);
}

// Root reads every file whatever its mode: the open is then tried by a child that has dropped to
// an ordinary user, so the refusal comes from the kernel as it would for the user.
FileProblem problemAsOrdinaryUser(const fs::path& path) {
    // Without root the kernel already refuses as it would for the user, so the check runs in this
    // process.
    if (::geteuid() != 0) return fileProblem(path.string());
    const pid_t child = ::fork();
    if (child == 0) {
        // The group is dropped before the user, since after setuid the child could no longer
        // change its group; exit code 100 marks a failed drop, otherwise the exit code carries the
        // FileProblem value.
        const bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped ? static_cast<int>(fileProblem(path.string())) : 100);
    }
    int status = 0;
    // A failed fork, a failed wait or an abnormal exit gives None, which fails the permission
    // expectations instead of passing them.
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return FileProblem::None;
    return static_cast<FileProblem>(WEXITSTATUS(status));
}

TEST(FileKind, AFileTheUserMayNotReadIsRefusedForThat) {
    TempFolder dir("ledshow-filekind-permission");
    fs::permissions(dir.path, fs::perms::all);  // the ordinary user may enter the folder
    const fs::path locked = dir.path / "locked.Pos", shut = dir.path / "shut";
    std::ofstream(locked) << "x";
    fs::permissions(locked, fs::perms::none);
    fs::create_directory(shut);
    std::ofstream(shut / "inside.Pos") << "x";
    // The file inside exists, but a folder with no permissions cannot be searched, so reaching the
    // file is refused at the folder.
    fs::permissions(shut, fs::perms::none);
    EXPECT_EQ(problemAsOrdinaryUser(locked), FileProblem::NoPermission);
    EXPECT_EQ(problemAsOrdinaryUser(shut / "inside.Pos"), FileProblem::NoPermission);
    // Owner permissions are given back so the folder can be entered and emptied again.
    fs::permissions(shut, fs::perms::owner_all);
}

TEST(FileKind, AWholeFileReadRefusesWhatIsTooLargeBeforeReadingIt) {
    TempFolder dir("ledshow-filekind-size");
    const fs::path big = dir.path / "big.gif";
    std::ofstream(big).close();
    // The size is one byte past the 512 MB limit passed below.
    fs::resize_file(big, (512ULL << 20) + 1);  // sparse: nothing is written
    FileBytes r = readFileBytes(big.string(), 512ULL << 20, "the GIF file");
    EXPECT_EQ(r.error, "Cannot open the GIF file " + big.string() + ": it is larger than 512 MB.");
    EXPECT_TRUE(r.bytes.empty());
    // Shrinking to three bytes leaves three zero bytes, under the limit, so they are returned with
    // an empty error.
    fs::resize_file(big, 3);
    r = readFileBytes(big.string(), 512ULL << 20, "the GIF file");
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(r.bytes, std::vector<uint8_t>(3, 0));
}

}  // namespace
}  // namespace ledshow
