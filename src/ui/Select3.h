#pragma once
// The question choice: up to four caption lines and up to eight answers of one
// to four lines, shown in a question list over the stage. The list runs on its
// own; the owner polls isBusy each frame and then reads the answer's value.
#include <array>
#include <string>
#include <vector>

#include "ui/Select1.h"

namespace engine {
class Label;
class Node;
}  // namespace engine
class QuestionLayer;

class Select3 {
public:
    static constexpr int kCaptionCount = 4;
    static constexpr int kMaxItems = 8;
    static constexpr int kMaxLines = 4;
    static constexpr int kCaptionLeading = 2;

    using FontConfig = Select1::FontConfig;

    Select3() = default;
    Select3(const Select3&) = delete;
    Select3& operator=(const Select3&) = delete;

    void prepare(int* flags, int x, int y, int z, engine::Node* parent, const char* fontFile, int fontSize);
    /// Shift_JIS text; indices outside 0..3 are not shown (one log line per question).
    void setCaption(int index, const std::string& text);
    /// Shift_JIS lines. Refused with a log line: a ninth answer, and an answer
    /// without lines (so every later answer keeps its own place). Lines past
    /// the fourth are not shown (one log line).
    void setItem(int id, const std::vector<std::string>& lines);
    /// Opens the question list over the stage.
    void start();
    /// Nothing to do: the list runs its own frames.
    void update(float dt) { (void)dt; }
    bool isBusy() const { return state != 0; }
    /// The value of the answer the list reported; 0 when none was.
    int getResult() const;
    /// Whether the list reported an answer since the last clear. A question
    /// started without answers could never be closed: it closes at once, without one.
    bool hasResult() const { return answered; }
    void clear();

    int getItemCount() const { return itemCount; }
    int getResultIndex() const { return resultIndex; }
    const std::string& getCaption(int index) const;
    const std::vector<std::string>& getRow(int index) const;
    /// The list of the last start while it is open; null once it has reported.
    QuestionLayer* getQuestionLayer() const { return questionLayer; }
    engine::Label* getCaptionLabel(int index) const;

private:
    engine::Node* parent = nullptr;  // not owned
    FontConfig fontConfig;
    QuestionLayer* questionLayer = nullptr;  // not owned: a child of parent that removes itself
    int state = 0;
    int itemCount = 0;
    int resultIndex = 0;
    int* flags = nullptr;  // not owned; kept for the owner, never read
    std::array<std::string, kCaptionCount> captions;
    std::array<std::vector<std::string>, kMaxItems> rows;
    std::array<int, kMaxItems> itemIds{};
    int originX = 0;
    int originY = 0;
    int zOrder = 0;
    std::array<engine::Label*, kCaptionCount> captionLabels{};  // children of the list
    bool answered = false;
    bool captionOverflowLogged = false;
};
