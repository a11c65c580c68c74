#pragma once
// What the last reload of the chapter had to say (the assembler's errors, the
// checker's findings), shown in the message window's place above the stage.
// It takes no touches: the chapter beneath plays on. The node belongs to the
// running scene; the pointer here is reset by the node when it goes.
#include <string>
#include <vector>

namespace engine {
class Node;
}

class ReloadNotice {
public:
    static constexpr int kZOrder = 90000;  // above the stage, below the key highlight
    static constexpr int kMostLines = 7;   // what the window's height holds

    ReloadNotice() = default;
    ~ReloadNotice();
    ReloadNotice(const ReloadNotice&) = delete;
    ReloadNotice& operator=(const ReloadNotice&) = delete;

    /// A heading and the messages ("file:line:column: message"), one a line.
    void show(const std::string& heading, const std::vector<std::string>& lines);
    void hide();
    bool isShown() const { return node_ != nullptr; }
    /// The text on show, lines joined by "\n" (tests, the log).
    const std::string& text() const { return text_; }

private:
    friend class ReloadNoticeNode;
    engine::Node* node_ = nullptr;  // not owning: the scene owns it
    std::string text_;
};
