#pragma once
// Everything that asks the person at the screen goes through this seam: message boxes,
// confirmations, file and folder dialogs, colour and font dialogs. The Qt implementation shows real
// dialogs; tests script the answers so nothing blocks offscreen.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ledshow {

enum class Answer { Yes, No, Cancel, Ok };
enum class Buttons { Ok, YesNo, YesNoCancel, OkCancel, YesCancel };
enum class Icon { None, Information, Warning, Error, Question };

struct FileDialogRequest {
    std::string title;
    std::string filter;            // "KELT KV3 Files (*.kelt)" style, ";;"-separated
    std::string defaultExtension;  // without the dot; added when the typed name has none
    std::string initialPath;
};

struct FontChoice {
    std::string family;
    int pointSize = 10;
    bool bold = false, italic = false, underline = false, strikeOut = false;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    // A modal message box; returns the button pressed.
    virtual Answer message(const std::string& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
                           const std::string& title = {}) = 0;
    virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
    virtual std::vector<std::string> openFiles(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
    virtual std::optional<std::string> selectFolder(const std::string& title, const std::string& initial) = 0;
    // Returns the chosen colour ($00BBGGRR), or the initial one when the user cancels.
    virtual uint32_t chooseColor(uint32_t initial) = 0;
    virtual std::optional<FontChoice> chooseFont(const FontChoice& initial) = 0;

    // Shorthands.
    void note(const std::string& text) { message(text, Buttons::Ok, Icon::None); }
    void error(const std::string& text) { message(text, Buttons::Ok, Icon::Error); }
    bool confirm(const std::string& text) { return message(text, Buttons::YesNo, Icon::Question) == Answer::Yes; }
};

}  // namespace ledshow
