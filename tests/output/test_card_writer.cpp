#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include "output/CardWriter.h"
#include "output/OutputEncoder.h"
#include "platform/Bytes.h"
#include "support/KilledWrites.h"
#include "support/ShowFixtures.h"

using namespace ledshow;
namespace fs = std::filesystem;

namespace {

constexpr size_t kCapacity = 1 << 20;

std::vector<uint8_t> fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

struct CardTest : ::testing::Test {
    fs::path dir;
    Show show{kCapacity};
    WiringData wiring;
    ByteImage image{kCapacity};
    void SetUp() override {
        dir = fs::temp_directory_path() / ("ledshow-card-" + std::to_string(::getpid()) + "-" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        test::fillShow(show, SignGeometry{8, 4, 5}, 3);
    }
    void TearDown() override { fs::remove_all(dir); }
    void wire(int list, int pixels) {
        wiring.lists[static_cast<size_t>(list)][0] = static_cast<uint32_t>(pixels);
        for (int i = 1; i <= pixels; ++i) wiring.lists[static_cast<size_t>(list)][static_cast<size_t>(i)] = wiringPosition(i % 8, list % 4);
    }
};

}  // namespace

TEST(ShowFileName, FollowsTheProgramSlot) {
    struct Case {
        int program;
        const char* name;
    } cases[] = {{0, "Velmar.bif"}, {1, "Velmar1.bif"}, {9, "Velmar9.bif"}, {15, "Velmar15.bif"}};
    for (const auto& c : cases) EXPECT_EQ(showFileName(c.program), c.name);
    EXPECT_EQ(withTrailingSeparator("/media/card"), "/media/card/");
    EXPECT_EQ(withTrailingSeparator("/media/card/"), "/media/card/");
}

// The file is the first L bytes of the image: an empty show still gives the header and padding.
TEST_F(CardTest, FileIsTheImageRoundedToWholeUnits) {
    ASSERT_TRUE(buildOutputImage(show, wiring, image).ok);
    std::vector<int> gauge;
    auto written = writeCardFiles(dir.string(), 0, show, wiring, image, {nullptr, [&](int g) { gauge.push_back(g); }});
    ASSERT_EQ(written, std::vector<std::string>{(dir / "Velmar.bif").string()});
    auto bytes = fileBytes(dir / "Velmar.bif");
    ASSERT_EQ(bytes.size(), 4096u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.data()));
    EXPECT_EQ(gauge.back(), 100);

    // UsedSize 6000 and program P16.
    for (uint32_t i = 20; i < 6000; ++i) image.data()[i] = static_cast<uint8_t>(i ^ (i >> 8));
    putLe32(image.data() + 5, 6000);
    image.markWritten(6000);
    std::string status;
    writeCardFiles(dir.string() + "/", 15, show, wiring, image, {[&](const std::string& s) { status = s; }, nullptr});
    bytes = fileBytes(dir / "Velmar15.bif");
    ASSERT_EQ(bytes.size(), 8192u);
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), image.data()));
    EXPECT_EQ(status, "0% memory used (8)KBytse");
}

// Synchronised boards: one folder per controller that has wired pixels, each with that
// controller's own image.
TEST_F(CardTest, SynchronisedBoardsWriteOnlyWiredControllers) {
    struct Case {
        int board;
        std::vector<int> wiredLists;  // 0-based
        std::vector<std::string> folders;
    } cases[] = {
        {15, {8, 19}, {"Controller2", "Controller3"}},
        {12, {0, 31}, {"Controller1", "Controller32"}},
        {14, {5}, {"Controller3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.board);
        fs::remove_all(dir);
        fs::create_directories(dir / "Controller3");  // an existing folder is simply used
        wiring = WiringData{};
        wiring.board.board = static_cast<uint8_t>(c.board);
        for (int l : c.wiredLists) wire(l, 3);
        auto written = writeCardFiles(dir.string(), 4, show, wiring, image);
        std::vector<std::string> want;
        for (const auto& f : c.folders) want.push_back((dir / f / "Velmar.bif").string());
        EXPECT_EQ(written, want);
        size_t folders = 0;
        for (const auto& e : fs::directory_iterator(dir)) folders += fs::exists(e.path() / "Velmar.bif");
        EXPECT_EQ(folders, c.folders.size());
        // Each file holds its own controller's image.
        const int k = c.board == 15 ? 8 : c.board == 14 ? 2 : 1;
        ByteImage own(kCapacity);
        ASSERT_TRUE(encodeControllerImage(show, wiring, c.wiredLists.front() / k * k, k, own).ok);
        auto bytes = fileBytes(want.front());
        ASSERT_EQ(bytes.size(), outputTransferLength(getLe32(own.data() + 5)));
        EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), own.data()));
    }
}

std::vector<std::string> namesIn(const fs::path& dir) {
    std::vector<std::string> v;
    for (const auto& e : fs::directory_iterator(dir)) v.push_back(e.path().filename().string());
    std::sort(v.begin(), v.end());
    return v;
}

// Writing over an old card file: a full medium, a failure or a kill at any step, or a cancel
// leaves the old file whole and no partial file; the system's reason is reported.
TEST_F(CardTest, FailedOrKilledWriteKeepsThePreviousFile) {
    ASSERT_TRUE(buildOutputImage(show, wiring, image).ok);
    const fs::path path = dir / "Velmar.bif";
    const std::vector<uint8_t> old(6144, 0xA5);
    auto restart = [&] {
        std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(old.data()), 6144);
    };
    const std::vector<uint8_t> fresh(image.data(), image.data() + 4096);

    // A medium with room for less than the file (a file size limit stands in for it).
    restart();
    const pid_t child = ::fork();
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit small{3000, 3000};
        ::setrlimit(RLIMIT_FSIZE, &small);
        try {
            writeCardFiles(dir.string(), 0, show, wiring, image);
        } catch (const CardError& e) {
            ::_exit(std::string(e.what()) == "Cannot write " + path.string() + ": File too large" ? 0 : 2);
        }
        ::_exit(1);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"Velmar.bif"});

    for (int step = -1; step < test::kReplaceSteps; ++step) {
        SCOPED_TRACE(step);
        restart();
        CardEvents killMidWrite{nullptr, [](int) { ::raise(SIGKILL); }};
        ASSERT_TRUE(test::runKilledAt(step, [&](const ReplaceStepHook& hook) {
            writeShowFile(path.string(), image, 4096, step < 0 ? killMidWrite : CardEvents{}, nullptr, hook);
        }));
        EXPECT_EQ(fileBytes(path), step == 4 ? fresh : old);
        if (step >= 0 && step < 4) {
            EXPECT_THROW(writeShowFile(path.string(), image, 4096, {}, nullptr, test::failAt(step)), test::InjectedFailure);
            EXPECT_EQ(fileBytes(path), old);
        }
        writeCardFiles(dir.string(), 0, show, wiring, image);  // the next write clears what a kill left
        EXPECT_EQ(namesIn(dir), std::vector<std::string>{"Velmar.bif"});
        EXPECT_EQ(fileBytes(path), fresh);
    }

    // A folder that is not there.
    EXPECT_THROW(writeCardFiles((dir / "missing").string(), 0, show, wiring, image), CardError);

    // Cancelled: no message, and the old file stays.
    restart();
    std::atomic<bool> cancel{true};
    try {
        writeShowFile(path.string(), image, 4096, {}, &cancel);
        FAIL();
    } catch (const CardError& e) {
        EXPECT_STREQ(e.what(), "");
    }
    EXPECT_EQ(fileBytes(path), old);
    EXPECT_EQ(namesIn(dir), std::vector<std::string>{"Velmar.bif"});
}

// A synchronised board with no pixel wired to any controller has nothing to write, and says so.
TEST(CardNothingToWrite, OnlyForSynchronisedBoardsWithoutWiredControllers) {
    WiringData wiring;
    EXPECT_EQ(cardNothingToWrite(wiring), "");  // ordinary boards always write their file
    wiring.board.board = 15;
    EXPECT_NE(cardNothingToWrite(wiring), "");
    wiring.lists[20][0] = 1;
    EXPECT_EQ(cardNothingToWrite(wiring), "");
}
