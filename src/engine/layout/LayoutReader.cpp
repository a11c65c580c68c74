/*
 * Turns parsed layouts into live nodes and timelines, with a cache of parsed files in front. The
 * file overload of createNode and createTimeline both go through load, which resolves the name,
 * compares the cached entry with the file on disk and parses again when they differ. build then
 * walks the description depth first: a table indexed by node type picks the maker, and the
 * properties that types share are applied on top. Descriptions are only read here, so one parsed
 * file can serve many node trees.
 */
#include "engine/layout/LayoutReader.h"

#include "engine/io/FileUtils.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/Log.h"
#include "engine/nodes/Node.h"
#include "engine/nodes/Scale9Sprite.h"
#include "engine/nodes/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "engine/ui/RadioButton.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include <array>
#include <filesystem>
#include <system_error>
#include <unordered_map>

namespace engine {

namespace {

using D = LayoutNodeDesc;

Node* makeNode(const D&) { return Node::create(); }

Node* makeSprite(const D& d) {
    // A picture that cannot be read (logged by the sprite) leaves an empty sprite in its place.
    Sprite* s = Sprite::create(*d.image);
    return s ? s : Sprite::create();
}

// The fallback returns before the cap insets are applied. The image is read unchecked, as in
// makeSprite, so a description built by hand must supply it.
Node* makeNineSlice(const D& d) {
    Scale9Sprite* s = Scale9Sprite::create(*d.image);
    if (!s) return Sprite::create();
    if (d.capInsets) s->setCapInsets(*d.capInsets);
    return s;
}

// build sets size, opacity and color again when the file gives them; the defaults here make an
// unspecified layer black and fully opaque.
Node* makeColorLayer(const D& d) {
    const Color3B c = d.color.value_or(Color3B{0, 0, 0});
    const Size size = d.size.value_or(Size());
    return LayerColor::create(Color4B{c.r, c.g, c.b, static_cast<std::uint8_t>(d.opacity.value_or(255))}, size.width,
                              size.height);
}

Node* makeText(const D& d) {
    auto* t = ui::Text::create(d.text.value_or(""), d.font.value_or(""), d.fontSize.value_or(ui::Text::kDefaultFontSize));
    if (!t) return nullptr;
    if (d.textColor) t->setTextColor(Color4B{d.textColor->r, d.textColor->g, d.textColor->b, 255});
    if (d.align) {
        // Indexed by the value of LayoutTextAlign, so the order must follow that enum: Right is 2
        // and picks RIGHT.
        constexpr std::array<TextHAlignment, 3> kAligns = {TextHAlignment::LEFT, TextHAlignment::CENTER,
                                                            TextHAlignment::RIGHT};
        t->setTextHorizontalAlignment(kAligns[static_cast<std::size_t>(*d.align)]);
    }
    if (d.width) t->setTextAreaWidth(*d.width);
    return t;
}

Node* makeButton(const D& d) {
    auto* b = ui::Button::create(*d.normal, d.pressed.value_or(""), d.disabled.value_or(""));
    if (!b) return nullptr;
    if (d.font) b->setTitleFontName(*d.font);
    if (d.fontSize) b->setTitleFontSize(*d.fontSize);
    if (d.textColor) b->setTitleColor(*d.textColor);
    if (d.text) b->setTitleText(*d.text);
    if (d.bright) b->setBright(*d.bright);
    return b;
}

// create takes the ball before the progress picture. Only progress may be absent; bar and ball are
// read unchecked.
Node* makeSlider(const D& d) {
    auto* s = ui::Slider::create(*d.bar, *d.ball, d.progress.value_or(""));
    if (!s) return nullptr;
    if (d.percent) s->setPercent(*d.percent);
    return s;
}

Node* makeRadioButton(const D& d) {
    auto* r = ui::RadioButton::create(*d.off, *d.on);
    if (!r) return nullptr;
    if (d.selected) r->setSelected(*d.selected);
    return r;
}

Node* makeScrollView(const D& d) {
    auto* v = ui::ScrollView::create(d.size.value_or(Size(200, 200)));
    if (!v) return nullptr;
    if (d.innerSize) v->setInnerContainerSize(*d.innerSize);
    if (d.direction)
        v->setDirection(*d.direction == LayoutScrollDirection::Vertical ? ui::ScrollView::Direction::VERTICAL
                                                                         : ui::ScrollView::Direction::HORIZONTAL);
    if (d.bounce) v->setBounceEnabled(*d.bounce);
    return v;
}

Node* makePageView(const D&) { return ui::PageView::create(); }

using Maker = Node* (*)(const D&);
// Indexed by LayoutNodeType, so a type added in the middle needs its maker at the same position.
// The assert ties only the last type to the table size; it does not notice two swapped entries.
constexpr std::array<Maker, kLayoutNodeTypeCount> kMakers = {
    makeNode, makeSprite, makeNineSlice, makeColorLayer, makeText,
    makeButton, makeSlider, makeRadioButton, makeScrollView, makePageView};
static_assert(static_cast<std::size_t>(LayoutNodeType::PageView) == kMakers.size() - 1);

// Makes the node, applies the values the file gave, then recurses into the children. A null from
// the maker drops the whole subtree, since children are reached only once their parent exists; the
// caller one level up goes on with its next child.
Node* build(const D& d) {
    Node* node = kMakers[static_cast<std::size_t>(d.type)](d);
    if (!node) {
        MK_WARN("layout: the %s node \"%s\" could not be made; left out", std::string(layoutNodeTypeName(d.type)).c_str(),
               d.name.c_str());
        return nullptr;
    }
    node->setName(d.name);
    if (d.tag) node->setTag(*d.tag);
    if (d.anchor) node->setAnchorPoint(*d.anchor);
    if (d.size) node->setContentSize(*d.size);
    if (d.position) node->setPosition(*d.position);
    if (d.scale) node->setScale(d.scale->x, d.scale->y);
    if (d.opacity) node->setOpacity(static_cast<std::uint8_t>(*d.opacity));
    if (d.visible) node->setVisible(*d.visible);
    if (d.color) node->setColor(*d.color);
    // Only widgets take touches here; on another node type the setting is ignored.
    if (d.touchEnabled)
        if (auto* w = dynamic_cast<ui::Widget*>(node)) w->setTouchEnabled(*d.touchEnabled);
    auto* pages = d.type == LayoutNodeType::PageView ? static_cast<ui::PageView*>(node) : nullptr;
    for (const D& childDesc : d.children) {
        Node* child = build(childDesc);
        if (!child) continue;
        if (pages) {
            // addPage is given no z, so a z from the file is set on the page afterwards.
            pages->addPage(child);
            if (childDesc.z) child->setLocalZOrder(*childDesc.z);
        } else {
            // A scroll view puts what it is given into its inner container.
            node->addChild(child, childDesc.z.value_or(0));
        }
    }
    return node;
}

struct CacheEntry {
    std::filesystem::file_time_type modified;
    std::uintmax_t size = 0;
    std::shared_ptr<const LayoutDescription> description;
};

std::unordered_map<std::string, CacheEntry>& cache() {
    static std::unordered_map<std::string, CacheEntry> c;
    return c;
}

}  // namespace

std::shared_ptr<const LayoutDescription> LayoutReader::load(const std::string& file) {
    // The resolved path is the cache key, so two names that resolve to the same path share an
    // entry. Log lines use the name that was asked for.
    const std::string path = FileUtils::getInstance()->fullPathForFilename(file);
    if (path.empty()) {
        MK_WARN("layout \"%s\": file not found", file.c_str());
        return nullptr;
    }
    std::error_code ec;
    const auto modified = std::filesystem::last_write_time(path, ec);
    // The size is read only if the time was: a successful file_size would clear ec and hide the
    // earlier error.
    const auto size = ec ? 0 : std::filesystem::file_size(path, ec);
    auto it = cache().find(path);
    if (!ec && it != cache().end() && it->second.modified == modified && it->second.size == size)
        return it->second.description;
    const std::string text = FileUtils::getInstance()->getStringFromFile(path);
    auto parsed = LayoutDescription::parse(text, file);
    if (!parsed) {
        // Lets go of the description parsed from earlier contents; timelines that share it keep it
        // alive.
        cache().erase(path);
        return nullptr;
    }
    auto description = std::make_shared<const LayoutDescription>(std::move(*parsed));
    // Without a time and size there is nothing to compare next time, so the result is returned but
    // not kept.
    if (!ec) cache()[path] = CacheEntry{modified, size, description};
    return description;
}

void LayoutReader::purgeCache() { cache().clear(); }

Node* LayoutReader::createNode(const LayoutDescription& description) { return build(description.root); }

Node* LayoutReader::createNode(const std::string& file) {
    auto description = load(file);
    return description ? createNode(*description) : nullptr;
}

LayoutTimeline* LayoutReader::createTimeline(const std::string& file) {
    auto description = load(file);
    // A valid file without a timeline gives null with no log line.
    if (!description || !description->timeline) return nullptr;
    // The timeline shares the parsed file; it stays valid if the cache lets go.
    std::shared_ptr<const LayoutTimelineData> data(description, &*description->timeline);
    return LayoutTimeline::create(std::move(data));
}

}  // namespace engine
