// Every window command that reads a file the user picked says, when it cannot, which file and why;
// a name nothing has is ignored where the command has always ignored it (Open, Load, the SWF
// dialog), while a link that leads nowhere is told.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QAbstractButton>
#include <QApplication>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "import/forms/GifForm.h"
#include "import/forms/SwfForm.h"
#include "import/forms/VideoForm.h"
#include "output/forms/ViewForm.h"
#include "show/forms/ProjectCommands.h"
#include "show/forms/ShowHooks.h"
#include "state/SharedState.h"
#include "support/QtApp.h"
#include "support/ScriptedPrompts.h"
#include "support/ShowFixtures.h"
#include "support/TestVideos.h"

using namespace ledshow;
namespace fs = std::filesystem;

namespace {

// Picks the path in the command's file dialog, runs the command, and gives the texts shown.
using Command = std::function<std::vector<std::string>(const std::string& path)>;

struct Window {
    QApplication& app = test::qtApp();
    std::unique_ptr<SharedState> st = std::make_unique<SharedState>(1 << 20);
    test::ScriptedPrompts prompts;
    Window() { test::fillShow(st->show, {8, 4, 5}, 2); }
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const auto& s : prompts.shown) out.push_back(s.text);
        return out;
    }
};

// The dialog's own button for its file command, clicked.
template <class Dialog, class... Extra>
Command clickIn(const char* button, Extra... extra) {
    return [button, extra...](const std::string& path) {
        Window w;
        Dialog d{*w.st, w.prompts, extra...};
        w.prompts.files.push_back(path);
        auto* b = d.template findChild<QAbstractButton*>(button);
        EXPECT_NE(b, nullptr) << button;
        if (b) b->click();
        return w.texts();
    };
}

struct Reader {
    const char* name;
    const char* what;      // how the messages name the kind of file
    bool silentWhenMissing;
    uint64_t maxBytes;     // what the reader takes at most; 0 when it reads only what it needs
    Command run;
};

std::vector<Reader> readers() {
    const std::function<void()> noPreview = [] {};
    return {
        {"GIF Laod", "the GIF file", false, 512ULL << 20, clickIn<TFGif>("BBLoadgif", noPreview)},
        {"SWF Laod", "the SWF file", true, (128ULL << 20) + 8, clickIn<TFSwf>("BBLoadSWF", noPreview)},
        {"Video Open", "the video file", false, 0, clickIn<TFVideo>("btnPlayerOpenFile")},
        {"Open", "the show file", true, 0,
         [](const std::string& path) {
             Window w;
             ShowHooks hooks;
             ProjectCommands commands{*w.st, w.prompts, hooks};
             w.prompts.files.push_back(path);
             commands.open();
             return w.texts();
         }},
        {"Design view Load", "the layout file", true, 0, clickIn<ViewForm>("BLoad")},
        {"Design view Load BMP", "the picture", false, 1ULL << 30, clickIn<ViewForm>("BLoadBMP")},
    };
}

}  // namespace

TEST(OpenRefusals, EveryCommandNamesTheFileAndWhyItCannotBeRead) {
    test::TempFolder dir("ledshow-refusals");
    fs::create_directory(dir.path / "folder");
    fs::create_symlink(dir.path / "gone", dir.path / "dangling");
    ASSERT_EQ(::mkfifo((dir.path / "pipe").c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::string reason;
    };
    for (const Reader& r : readers()) {
        SCOPED_TRACE(r.name);
        std::vector<Case> cases = {{(dir.path / "missing").string(), "it does not exist"},
                                   {(dir.path / "dangling").string(), "it is a link that leads to no file"},
                                   {(dir.path / "folder").string(), "it is not a file"},
                                   {(dir.path / "pipe").string(), "it is not a file"}};
        if (r.maxBytes) {
            const fs::path big = dir.path / "big";
            std::ofstream(big).close();
            fs::resize_file(big, r.maxBytes + 1);  // sparse: nothing is written
            cases.push_back({big.string(), "it is larger than " + std::to_string(r.maxBytes >> 20) + " MB"});
        }
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path);
            const std::vector<std::string> shown = r.run(c.path);
            if (r.silentWhenMissing && c.reason == "it does not exist") {
                EXPECT_TRUE(shown.empty()) << shown.front();
                continue;
            }
            const std::string want = "Cannot open " + std::string(r.what) + " " + c.path + ": " + c.reason + ".";
            EXPECT_EQ(shown, std::vector<std::string>{want});
        }
    }
}
