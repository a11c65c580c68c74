/*
 * Asks a question with a fixed number of answer slots and hands the display to a QuestionLayer.
 * After prepare, setCaption and setItem fill the slots, and start builds the layer and sets state
 * to 1. The layer reports the chosen slot through a callback, which stores it and sets state back
 * to 0; getResult then turns the slot into the id given to setItem.
 */
#include "ui/Select3.h"

#include "app/MoCommonUtil.h"
#include "engine/base/Log.h"
#include "engine/nodes/Director.h"
#include "engine/nodes/Label.h"
#include "ui/QuestionLayer.h"

// Drops the old node pointers without using them and empties the answer slots, so setItem must
// follow this call. Captions are kept.
void Select3::prepare(int* flags_, int x, int y, int z, engine::Node* parent_, const char* fontFile, int fontSize) {
    flags = flags_;
    originX = x;
    originY = y;
    zOrder = z;
    parent = parent_;
    fontConfig = FontConfig{fontFile ? fontFile : "", static_cast<float>(fontSize)};
    questionLayer = nullptr;
    state = 0;
    itemCount = 0;
    resultIndex = 0;
    answered = false;
    captionLabels.fill(nullptr);
    itemIds.fill(0);
    for (auto& row : rows) row.clear();
    captionOverflowLogged = false;
}

void Select3::setCaption(int index, const std::string& text) {
    if (index < 0 || index >= kCaptionCount) {
        if (!captionOverflowLogged)
            MK_WARN("Select3: caption line %d not shown (the question shows %d lines)", index, kCaptionCount);
        captionOverflowLogged = true;
        return;
    }
    captions[static_cast<std::size_t>(index)] = MoCommonUtil::sjisToUtf8(text);
}

// An answer takes the next free slot, with rows and itemIds sharing its number. Refused answers
// use no slot, so later ones move up.
void Select3::setItem(int id, const std::vector<std::string>& lines) {
    if (lines.empty()) {
        MK_WARN("Select3: answer %d has no lines: left out", id);
        return;
    }
    if (itemCount >= kMaxItems) {
        MK_WARN("Select3: answer %d refused: the list holds %d answers", id, kMaxItems);
        return;
    }
    if (lines.size() > static_cast<std::size_t>(kMaxLines))
        MK_WARN("Select3: answer %d has %zu lines: the first %d are shown", id, lines.size(), kMaxLines);
    const std::size_t k = static_cast<std::size_t>(itemCount);
    rows[k].clear();
    for (std::size_t j = 0; j < lines.size() && j < static_cast<std::size_t>(kMaxLines); ++j)
        rows[k].push_back(MoCommonUtil::sjisToUtf8(lines[j]));
    itemIds[k] = id;
    ++itemCount;
}

void Select3::start() {
    if (!parent) {
        MK_WARN("Select3: started before prepare: the question closes at once");
        return;
    }
    // Reset before the check for answers, so an empty question cannot report the answer to the one
    // before it.
    answered = false;
    if (itemCount == 0) {
        MK_WARN("Select3: no answers: the question closes at once");
        return;
    }
    QuestionLayer* list = QuestionLayer::create();
    if (!list) return;
    questionLayer = list;
    list->setPosition(engine::Director::getInstance()->getVisibleOrigin());
    parent->addChild(list, zOrder);
    state = 1;
    for (int i = 0; i < kCaptionCount; ++i) {
        engine::Label* label = engine::Label::createWithTTF(captions[static_cast<std::size_t>(i)],
                                                            fontConfig.fontFilePath, fontConfig.fontSize);
        const engine::Size size = label->getContentSize();
        label->setPosition(static_cast<float>(originX) + size.width / 2,
                           static_cast<float>(originY) -
                               static_cast<float>(i) * (fontConfig.fontSize + kCaptionLeading) - size.height / 2);
        label->setTextColor(engine::Color4B{255, 255, 255, 255});
        // As children of the list the captions disappear together with it and need no removal of
        // their own.
        list->addChild(label, QuestionLayer::kCaptionZ);  // over the answers
        captionLabels[static_cast<std::size_t>(i)] = label;
    }
    // Every slot is passed, the unused ones as empty rows, so the index that comes back is a slot
    // number.
    std::vector<QuestionLayer::Row> shown(rows.begin(), rows.end());
    // The callback captures this, so this object must outlive the list.
    list->disp(
        [this](int index) {
            resultIndex = index;
            answered = true;
            state = 0;
            // The list removes itself (and its captions) right after this.
            questionLayer = nullptr;
            captionLabels.fill(nullptr);
        },
        shown);
}

int Select3::getResult() const {
    // Returns 0 while nothing is answered and also for a slot without an answer. An answer may
    // have the id 0 too, so the value alone does not tell these cases apart.
    if (!answered || resultIndex < 0 || resultIndex >= itemCount) return 0;
    return itemIds[static_cast<std::size_t>(resultIndex)];
}

// Resets data only and removes no node; font, origin and parent stay as prepare set them.
void Select3::clear() {
    for (std::string& caption : captions) caption.clear();
    for (auto& row : rows) row.clear();
    itemIds.fill(0);
    state = 0;
    resultIndex = 0;
    itemCount = 0;
    answered = false;
    captionOverflowLogged = false;
}

const std::string& Select3::getCaption(int index) const {
    static const std::string none;
    if (index < 0 || index >= kCaptionCount) return none;
    return captions[static_cast<std::size_t>(index)];
}

// Slots not yet filled give an empty row, the same as an index out of range.
const std::vector<std::string>& Select3::getRow(int index) const {
    static const std::vector<std::string> none;
    if (index < 0 || index >= kMaxItems) return none;
    return rows[static_cast<std::size_t>(index)];
}

// Null before start and again once an answer was chosen, since the callback clears these pointers.
engine::Label* Select3::getCaptionLabel(int index) const {
    if (index < 0 || index >= kCaptionCount) return nullptr;
    return captionLabels[static_cast<std::size_t>(index)];
}
