/*
 * Drives the New, Open, Save, Save As and close commands through a harness whose prompts are
 * scripted and whose hooks record what the commands report, then checks the files in a scratch
 * folder and the shared state. A question takes the next queued answer, and a file dialog takes
 * the next queued path, where nullopt stands for a cancelled dialog. Tests that must show a
 * cancelled or failed command discarded nothing compare a fingerprint of the state taken before
 * the command with one taken after it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "show/ProjectFixtures.h"
#include "show/forms/ProjectCommands.h"
#include "support/ScriptedPrompts.h"

using namespace ledshow;
using namespace ledshow::test;

namespace {

// Members are built in declaration order, so the folder, state, prompts and hooks all exist before
// commands takes references to them.
struct Harness {
    ScratchFolder dir;
    SharedState state{kTestCapacity};
    ScriptedPrompts prompts;
    ShowHooks hooks;
    ProjectCommands commands{state, prompts, hooks};
    // Counters bumped by the hooks below, so tests can tell whether a command went on to replace,
    // save or set up a show.
    int signSetups = 0, replaced = 0, saved = 0;
    std::vector<std::string> captions, progress;

    Harness() {
        // Sign setup is replaced so that New makes an 8 x 4 mode-5 show without a dialog and
        // counts how often it got that far.
        commands.runSignSetup = [this] {
            ++signSetups;
            createNewShow(state, SignGeometry{8, 4, 5}, {});
            return true;
        };
        hooks.showReplaced = [this] { ++replaced; };
        hooks.showSaved = [this] { ++saved; };
        hooks.setCaption = [this](const std::string& s) { captions.push_back(s); };
        hooks.showProgress = [this](const std::string& s) { progress.push_back(s); };
    }
    // A changed show that was never saved.
    void untitledChangedShow() {
        fillFixture(state);
        state.projectFileName = kUntitled;
        state.show.modified = true;
    }
};

}  // namespace

// New and Open both ask first; what each answer leads to.
TEST(ProjectCommands, SaveChangesPromptBeforeNewAndOpen) {
    // goesOn means the command continued past the question: New ran sign setup, or Open showed its
    // file dialog. written means kept.kelt exists afterwards.
    struct Case {
        const char* name;
        bool modified;
        std::optional<Answer> answer;           // to "Save changes to Untitled?"
        std::optional<std::string> saveAsName;  // nullopt: the Save As dialog is cancelled
        bool goesOn, written;
    } cases[] = {
        {"unchanged show: no question", false, {}, {}, true, false},
        {"Cancel", true, Answer::Cancel, {}, false, false},
        {"No", true, Answer::No, {}, true, false},
        {"Yes, then Save As cancelled", true, Answer::Yes, {}, false, false},
        {"Yes, then saved", true, Answer::Yes, "kept.kelt", true, true},
    };
    // Every case runs once for New and once for Open, because both must ask the same question and
    // react alike.
    for (bool open : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (open ? " (Open)" : " (New)"));
            Harness h;
            h.untitledChangedShow();
            // Overrides the harness's changed flag so that the first case has nothing to ask
            // about.
            h.state.show.modified = c.modified;
            if (c.answer) h.prompts.answers.push_back(*c.answer);
            // For an untitled show, Yes leads to Save As, so a path is queued for that dialog.
            // nullopt makes it behave as cancelled.
            if (c.answer == Answer::Yes) h.prompts.files.push_back(c.saveAsName ? std::optional(h.dir.file(*c.saveAsName)) : std::nullopt);
            const StateFingerprint before(h.state);
            open ? h.commands.open() : h.commands.newShow();

            ASSERT_EQ(h.prompts.shown.size(), c.answer ? 1u : 0u);
            if (c.answer) EXPECT_EQ(h.prompts.shown[0].text, "Save changes to Untitled?");
            EXPECT_EQ(std::filesystem::exists(h.dir.file("kept.kelt")), c.written);
            const size_t dialogsForSave = c.answer == Answer::Yes ? 1 : 0;
            // Open counts its file requests: the Save As dialog after Yes, plus the open dialog if
            // it goes on. For example, "Yes, then saved" makes two.
            if (open)
                EXPECT_EQ(h.prompts.fileRequests.size(), dialogsForSave + (c.goesOn ? 1 : 0));  // the open dialog
            else
                EXPECT_EQ(h.signSetups, c.goesOn ? 1 : 0);
            if (!c.goesOn) {
                EXPECT_TRUE(StateFingerprint(h.state) == before);  // nothing discarded
            }
        }
}

// An untitled show has no name, so Save must turn into Save As, offering the show's own filter and
// extension and starting at "Untitled".
TEST(ProjectCommands, SaveOfUntitledAsksForANameWithTheFileExtension) {
    Harness h;
    h.untitledChangedShow();
    h.prompts.files.push_back(h.dir.file("named.kelt"));
    EXPECT_TRUE(h.commands.save());
    ASSERT_EQ(h.prompts.fileRequests.size(), 1u);
    EXPECT_EQ(h.prompts.fileRequests[0].filter, "KELT KV3 Files (*.kelt)");
    EXPECT_EQ(h.prompts.fileRequests[0].defaultExtension, "kelt");
    EXPECT_EQ(h.prompts.fileRequests[0].initialPath, "Untitled");
    EXPECT_EQ(h.state.projectFileName, h.dir.file("named.kelt"));
    EXPECT_EQ(h.captions, std::vector<std::string>{h.dir.file("named.kelt")});
    EXPECT_FALSE(h.state.show.modified);
    EXPECT_EQ(h.saved, 1);
    ASSERT_FALSE(h.progress.empty());
    // Progress is reported as text, from 0% through to 100%.
    EXPECT_EQ(h.progress.front(), "Saving=0%");
    EXPECT_EQ(h.progress.back(), "Saving=100%");

    // A named show saves without asking.
    h.state.show.modified = true;
    // A second save goes to the stored name without any dialog, and copies the previous file to
    // named.BAK first.
    EXPECT_TRUE(h.commands.save());
    EXPECT_EQ(h.prompts.fileRequests.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(h.dir.file("named.BAK")));
}

// A non-empty folder at show.BAK blocks the backup, so the save that Yes asks for fails. New must
// then report it and stop before sign setup, leaving the show changed.
TEST(ProjectCommands, FailedSaveTellsTheUserAndStopsNew) {
    Harness h;
    h.untitledChangedShow();
    h.state.projectFileName = h.dir.file("show.kelt");
    ASSERT_EQ(saveShow(h.state), "");
    std::filesystem::create_directories(h.dir.file("show.BAK/x"));
    h.state.show.modified = true;
    h.prompts.answers = {Answer::Yes};
    h.commands.newShow();
    EXPECT_EQ(h.prompts.lastText(), kBackupFailedText);
    EXPECT_EQ(h.signSetups, 0);
    EXPECT_TRUE(h.state.show.modified);
    EXPECT_EQ(h.saved, 0);
}

// The target folder does not exist, so Save As fails, and the name and caption stay those of the
// untitled show.
TEST(ProjectCommands, FailedSaveAsKeepsTheOldNameAndCaption) {
    Harness h;
    h.untitledChangedShow();
    h.prompts.files = {h.dir.file("no-such-folder/show.kelt")};
    EXPECT_FALSE(h.commands.saveAs());
    EXPECT_EQ(h.state.projectFileName, kUntitled);
    ASSERT_FALSE(h.captions.empty());
    EXPECT_EQ(h.captions.back(), "DOVRA SOFT V2.22");
    EXPECT_TRUE(h.state.show.modified);
    // A later good Save As names the show, and a failed one after it goes back to that name.
    h.prompts.files = {h.dir.file("good.kelt"), h.dir.file("no-such-folder/x.kelt")};
    EXPECT_TRUE(h.commands.saveAs());
    h.state.show.modified = true;
    EXPECT_FALSE(h.commands.saveAs());
    EXPECT_EQ(h.state.projectFileName, h.dir.file("good.kelt"));
    EXPECT_EQ(h.captions.back(), h.dir.file("good.kelt"));
}

// Junk bytes give an error that names the file, while a missing file is passed over silently, so
// only one message is shown and nothing is replaced.
TEST(ProjectCommands, OpenReportsBadFilesAndIgnoresMissingOnes) {
    Harness h;
    putFile(h.dir.file("junk.kelt"), {1, 2, 3});
    h.prompts.files = {h.dir.file("junk.kelt"), h.dir.file("none.kelt")};
    h.commands.open();
    EXPECT_NE(h.prompts.lastText().find("junk.kelt cannot be opened as a show"), std::string::npos);
    h.commands.open();
    EXPECT_EQ(h.prompts.shown.size(), 1u);
    EXPECT_EQ(h.replaced, 0);

    // A second harness saves the 7-wide fixture show, so that a successful Open can be told apart
    // by its width.
    Harness source;
    source.untitledChangedShow();
    source.state.projectFileName = h.dir.file("good.kelt");
    ASSERT_EQ(saveShow(source.state), "");
    h.prompts.files = {h.dir.file("good.kelt")};
    h.commands.open();
    EXPECT_EQ(h.replaced, 1);
    EXPECT_EQ(h.state.projectFileName, h.dir.file("good.kelt"));
    EXPECT_EQ(h.state.show.geometry.width, 7);
}

// No closes without saving, Cancel keeps the window open, and Yes saves to the show's name before
// closing.
TEST(ProjectCommands, ClosingAsksAboutAChangedShow) {
    struct Case {
        Answer answer;
        bool mayClose, written;
    } cases[] = {{Answer::No, true, false}, {Answer::Cancel, false, false}, {Answer::Yes, true, true}};
    for (const Case& c : cases) {
        Harness h;
        h.untitledChangedShow();
        h.state.projectFileName = h.dir.file("show.kelt");
        h.prompts.answers = {c.answer};
        EXPECT_EQ(h.commands.mayClose(), c.mayClose);
        EXPECT_EQ(std::filesystem::exists(h.dir.file("show.kelt")), c.written);
    }
    // An unchanged show closes without any question.
    Harness unchanged;
    EXPECT_TRUE(unchanged.commands.mayClose());
    EXPECT_TRUE(unchanged.prompts.shown.empty());
}
