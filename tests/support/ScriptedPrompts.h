#pragma once
// Prompts answered from a script: each call takes the next queued answer of its kind and records
// what was asked, so a test can check the exact texts the user would have seen.
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/Prompts.h"

namespace ledshow::test {

class ScriptedPrompts final : public Prompts {
public:
    struct Shown {
        std::string text;
        Buttons buttons;
        Icon icon;
    };
    std::vector<Shown> shown;                        // every message box, in order
    std::deque<Answer> answers;                      // message answers; Ok/Yes by default
    std::deque<std::optional<std::string>> files;    // open/save/folder answers; nullopt = cancel
    std::deque<std::vector<std::string>> fileLists;  // openFiles answers
    std::deque<uint32_t> colors;                     // chooseColor answers; initial when empty
    std::deque<std::optional<FontChoice>> fonts;
    std::vector<FileDialogRequest> fileRequests;
    // Called with each message as it shows, to look at the windows around it.
    std::function<void(const std::string& text)> onMessage;

    Answer message(const std::string& text, Buttons buttons, Icon icon, const std::string&) override {
        shown.push_back({text, buttons, icon});
        if (onMessage) onMessage(text);
        if (!answers.empty()) {
            Answer a = answers.front();
            answers.pop_front();
            return a;
        }
        return buttons == Buttons::Ok || buttons == Buttons::OkCancel ? Answer::Ok : Answer::Yes;
    }
    std::optional<std::string> openFile(const FileDialogRequest& r) override { return nextFile(r); }
    std::optional<std::string> saveFile(const FileDialogRequest& r) override { return nextFile(r); }
    std::optional<std::string> selectFolder(const std::string& title, const std::string& initial) override {
        return nextFile({title, {}, {}, initial});
    }
    std::vector<std::string> openFiles(const FileDialogRequest& r) override {
        fileRequests.push_back(r);
        if (fileLists.empty()) return {};
        auto v = fileLists.front();
        fileLists.pop_front();
        return v;
    }
    uint32_t chooseColor(uint32_t initial) override {
        if (colors.empty()) return initial;
        uint32_t c = colors.front();
        colors.pop_front();
        return c;
    }
    std::optional<FontChoice> chooseFont(const FontChoice&) override {
        if (fonts.empty()) return std::nullopt;
        auto f = fonts.front();
        fonts.pop_front();
        return f;
    }
    std::string lastText() const { return shown.empty() ? std::string() : shown.back().text; }

private:
    std::optional<std::string> nextFile(const FileDialogRequest& r) {
        fileRequests.push_back(r);
        if (files.empty()) return std::nullopt;
        auto f = files.front();
        files.pop_front();
        return f;
    }
};

}  // namespace ledshow::test
