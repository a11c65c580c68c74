/*
 * Turns the JSON text of a layout into a tree of node descriptions and an optional timeline,
 * refusing the whole text at the first thing it does not understand. A table of field rules says
 * which node types may or must carry a field, where its value is stored and, through the type of
 * that target, how it is read. The node tree is parsed before the timeline, because each track
 * must name a node that exists. Failures are logged with a path such as /root/children/2 and
 * travel up as false until parse() returns nothing. Lookup by name and the list of pictures then
 * walk the finished tree.
 */
#include "engine/layout/LayoutDescription.h"

#include <algorithm>

#include "engine/base/Log.h"

#include <nlohmann/json.hpp>

#include <array>
#include <bitset>
#include <cmath>
#include <cstdio>
#include <limits>
#include <variant>

namespace engine {

namespace {

using json = nlohmann::json;
using D = LayoutNodeDesc;

// The position of a name is the numeric value of its LayoutNodeType, and parsing casts one to the
// other. The check below notices a type added at the end, but not two that swapped places.
constexpr std::array<std::string_view, kLayoutNodeTypeCount> kTypeNames = {
    "node", "sprite", "nineSlice", "colorLayer", "text",
    "button", "slider", "radioButton", "scrollView", "pageView"};
static_assert(static_cast<std::size_t>(LayoutNodeType::PageView) + 1 == kTypeNames.size());

// Also indexed by enum value, so the order here must follow LayoutTextAlign; the same holds for
// the scroll directions below.
constexpr std::array<std::string_view, 3> kAlignNames = {"left", "center", "right"};
static_assert(static_cast<std::size_t>(LayoutTextAlign::Right) + 1 == kAlignNames.size());
constexpr std::array<std::string_view, 2> kDirectionNames = {"vertical", "horizontal"};
static_assert(static_cast<std::size_t>(LayoutScrollDirection::Horizontal) + 1 == kDirectionNames.size());

using TypeMask = std::uint16_t;
// Type value 4 gives 1 << 4 = 16. A set of types is the OR of such bits, and one AND tells whether
// a type belongs to it.
constexpr TypeMask bit(LayoutNodeType t) { return static_cast<TypeMask>(1u << static_cast<unsigned>(t)); }
// One bit for each type: ten types give (1 << 10) - 1 = 1023.
constexpr TypeMask kAll = static_cast<TypeMask>((1u << kLayoutNodeTypeCount) - 1);
constexpr TypeMask kNone = 0;
constexpr TypeMask kSprites = bit(LayoutNodeType::Sprite) | bit(LayoutNodeType::NineSlice);
constexpr TypeMask kTexts = bit(LayoutNodeType::Text) | bit(LayoutNodeType::Button);
constexpr TypeMask kTouchables = bit(LayoutNodeType::Button) | bit(LayoutNodeType::Slider) |
                                 bit(LayoutNodeType::RadioButton) | bit(LayoutNodeType::ScrollView) |
                                 bit(LayoutNodeType::PageView);
static_assert(kLayoutNodeTypeCount <= 16, "TypeMask holds one bit per node type");

// Where a field's value goes; the alternative also says how it is read.
using Target = std::variant<std::string D::*, std::optional<std::string> D::*, std::optional<int> D::*,
                            std::optional<float> D::*, std::optional<bool> D::*, std::optional<Vec2> D::*,
                            std::optional<Size> D::*, std::optional<Rect> D::*, std::optional<Color3B> D::*,
                            std::optional<LayoutTextAlign> D::*, std::optional<LayoutScrollDirection> D::*>;

// One row of the field table. A required type must also be in the allowed mask, or a node of that
// type could never be valid: the field would be refused when present and missed when absent.
struct FieldRule {
    std::string_view key;
    Target target;
    TypeMask allowed;   // node types that may carry the field
    TypeMask required;  // node types that must carry it
    // Read only for integer targets. Equal bounds, as in the default 0 and 0, mean no range of its
    // own, and the limits of int apply instead.
    int lo = 0, hi = 0; // integer range, when hi > lo
    bool scalarOk = false;  // a pair that may also be written as one number
};

// Every field a node may carry ("type" and "children" are read separately).
constexpr std::array kFields = {
    FieldRule{"name", &D::name, kAll, kNone},
    FieldRule{"tag", &D::tag, kAll, kNone},
    FieldRule{"position", &D::position, kAll, kNone},
    FieldRule{"anchor", &D::anchor, kAll, kNone},
    FieldRule{"size", &D::size, kAll, kNone},
    FieldRule{"scale", &D::scale, kAll, kNone, 0, 0, true},
    FieldRule{"opacity", &D::opacity, kAll, kNone, 0, 255},
    FieldRule{"visible", &D::visible, kAll, kNone},
    FieldRule{"z", &D::z, kAll, kNone},
    FieldRule{"color", &D::color, kAll, kNone},
    FieldRule{"image", &D::image, kSprites, kSprites},
    FieldRule{"capInsets", &D::capInsets, bit(LayoutNodeType::NineSlice), kNone},
    FieldRule{"normal", &D::normal, bit(LayoutNodeType::Button), bit(LayoutNodeType::Button)},
    FieldRule{"pressed", &D::pressed, bit(LayoutNodeType::Button), kNone},
    FieldRule{"disabled", &D::disabled, bit(LayoutNodeType::Button), kNone},
    FieldRule{"bar", &D::bar, bit(LayoutNodeType::Slider), bit(LayoutNodeType::Slider)},
    FieldRule{"progress", &D::progress, bit(LayoutNodeType::Slider), kNone},
    FieldRule{"ball", &D::ball, bit(LayoutNodeType::Slider), bit(LayoutNodeType::Slider)},
    FieldRule{"off", &D::off, bit(LayoutNodeType::RadioButton), bit(LayoutNodeType::RadioButton)},
    FieldRule{"on", &D::on, bit(LayoutNodeType::RadioButton), bit(LayoutNodeType::RadioButton)},
    FieldRule{"text", &D::text, kTexts, kNone},
    FieldRule{"font", &D::font, kTexts, kNone},
    FieldRule{"fontSize", &D::fontSize, kTexts, kNone},
    FieldRule{"textColor", &D::textColor, kTexts, kNone},
    FieldRule{"align", &D::align, bit(LayoutNodeType::Text), kNone},
    FieldRule{"width", &D::width, bit(LayoutNodeType::Text), kNone},
    FieldRule{"touchEnabled", &D::touchEnabled, kTouchables, kNone},
    FieldRule{"bright", &D::bright, bit(LayoutNodeType::Button), kNone},
    FieldRule{"percent", &D::percent, bit(LayoutNodeType::Slider), kNone, 0, 100},
    FieldRule{"selected", &D::selected, bit(LayoutNodeType::RadioButton), kNone},
    FieldRule{"innerSize", &D::innerSize, bit(LayoutNodeType::ScrollView), kNone},
    FieldRule{"direction", &D::direction, bit(LayoutNodeType::ScrollView), kNone},
    FieldRule{"bounce", &D::bounce, bit(LayoutNodeType::ScrollView), kNone},
};
static_assert(kFields.size() <= 64, "the seen-field set below holds 64 fields");

// Deeper trees than this are refused rather than recursed into.
constexpr int kMaxDepth = 64;

// Checks and converts the parsed JSON for one file. Its methods return false on failure; those
// that know the path log through fail(), while the small value readers stay silent and leave the
// wording to their caller. Output written before a failure is incomplete and must be dropped, as
// parse() does.
class Parser {
public:
    explicit Parser(const std::string& file) : file_(file) {}

    // Returns false so that a caller can log and give up in one statement. The callers above it
    // only pass the false on, so a refused file is not reported again at each level.
    bool fail(const std::string& where, const std::string& what) {
        MK_WARN("layout \"%s\": %s: %s", file_.c_str(), where.c_str(), what.c_str());
        return false;
    }

    // Writes to out only on success. A value of the wrong kind leaves outOfRange_ alone, while a
    // number too large for a float fills it, so the caller can report the precise cause instead of
    // the expected shape.
    bool number(const json& v, float& out) {
        if (!v.is_number()) return false;
        double d = v.get<double>();
        // 1e39 is a finite double but no float: it would be stored as infinity.
        if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
            char text[64];
            std::snprintf(text, sizeof text, "%g", d);
            outOfRange_ = "the number " + std::string(text) + " is outside the range of a float (about 3.4e38)";
            return false;
        }
        out = static_cast<float>(d);
        return true;
    }

    // The length must match exactly. When a later element fails, the earlier ones are already in
    // out, so callers read into a local array first.
    bool numbers(const json& v, std::size_t n, float* out) {
        if (!v.is_array() || v.size() != n) return false;
        for (std::size_t i = 0; i < n; ++i)
            if (!number(v[i], out[i])) return false;
        return true;
    }

    // Both bounds are inclusive. Only numbers written as integers count: 5 is accepted, 5.0 is
    // not.
    bool integer(const json& v, long long lo, long long hi, long long& out) {
        if (!v.is_number_integer()) return false;
        if (v.is_number_unsigned()) {
            auto u = v.get<unsigned long long>();
            // Compared before the conversion to signed: 18446744073709551615 would otherwise turn
            // into -1 and pass a range that includes negative numbers. This relies on hi not being
            // negative.
            if (u > static_cast<unsigned long long>(hi)) return false;
            out = static_cast<long long>(u);
        } else {
            out = v.get<long long>();
        }
        return out >= lo && out <= hi;
    }

    template <std::size_t N>
    bool named(const json& v, const std::array<std::string_view, N>& names, std::size_t& out) {
        // The match is exact, including letter case, and the index found is the enum value the
        // caller casts to. On a miss, out keeps its old value.
        if (!v.is_string()) return false;
        const auto& s = v.get_ref<const std::string&>();
        for (std::size_t i = 0; i < N; ++i)
            if (names[i] == s) { out = i; return true; }
        return false;
    }

    // Reads one field into the node; returns an empty string or what is wrong.
    std::string readField(const FieldRule& rule, const json& v, D& node) {
        // One overload for each alternative of Target. The type of the member pointer in the rule
        // selects the reader, so a new alternative without an overload here does not compile.
        struct Visitor {
            Parser& p;
            const FieldRule& rule;
            const json& v;
            D& node;
            std::string operator()(std::string D::*m) {
                if (!v.is_string()) return "expected a string";
                node.*m = v.get<std::string>();
                return {};
            }
            std::string operator()(std::optional<std::string> D::*m) {
                if (!v.is_string()) return "expected a string";
                node.*m = v.get<std::string>();
                return {};
            }
            std::string operator()(std::optional<int> D::*m) {
                // Without a range in the rule the limits of int are used, so the cast below never
                // loses anything.
                long long lo = rule.hi > rule.lo ? rule.lo : std::numeric_limits<int>::min();
                long long hi = rule.hi > rule.lo ? rule.hi : std::numeric_limits<int>::max();
                long long out = 0;
                if (!p.integer(v, lo, hi, out))
                    return "expected an integer from " + std::to_string(lo) + " to " + std::to_string(hi);
                node.*m = static_cast<int>(out);
                return {};
            }
            std::string operator()(std::optional<float> D::*m) {
                float f = 0;
                if (!p.number(v, f)) return "expected a number";
                node.*m = f;
                return {};
            }
            std::string operator()(std::optional<bool> D::*m) {
                if (!v.is_boolean()) return "expected true or false";
                node.*m = v.get<bool>();
                return {};
            }
            std::string operator()(std::optional<Vec2> D::*m) {
                float f[2] = {0, 0};
                // For scale, 2 becomes (2, 2) and [2, 3] stays (2, 3). An array fails the first
                // test without leaving a range message, then goes on to the pair reader.
                if (rule.scalarOk && p.number(v, f[0])) {
                    node.*m = Vec2(f[0], f[0]);
                    return {};
                }
                if (!p.numbers(v, 2, f)) return rule.scalarOk ? "expected a number or [x, y]" : "expected [x, y]";
                node.*m = Vec2(f[0], f[1]);
                return {};
            }
            std::string operator()(std::optional<Size> D::*m) {
                float f[2] = {0, 0};
                // Zero is accepted for either side; only negative sizes are refused.
                if (!p.numbers(v, 2, f) || f[0] < 0 || f[1] < 0) return "expected [width, height], not negative";
                node.*m = Size(f[0], f[1]);
                return {};
            }
            std::string operator()(std::optional<Rect> D::*m) {
                float f[4] = {0, 0, 0, 0};
                // Only width and height are checked for sign, so x and y may be negative.
                if (!p.numbers(v, 4, f) || f[2] < 0 || f[3] < 0) return "expected [x, y, width, height]";
                node.*m = Rect(f[0], f[1], f[2], f[3]);
                return {};
            }
            std::string operator()(std::optional<Color3B> D::*m) {
                if (!v.is_array() || v.size() != 3) return "expected [red, green, blue], each 0 to 255";
                long long c[3] = {0, 0, 0};
                // The range is checked before the narrowing below, where 256 would otherwise wrap
                // to 0.
                for (std::size_t i = 0; i < 3; ++i)
                    if (!p.integer(v[i], 0, 255, c[i])) return "expected [red, green, blue], each 0 to 255";
                node.*m = Color3B{static_cast<std::uint8_t>(c[0]), static_cast<std::uint8_t>(c[1]),
                                  static_cast<std::uint8_t>(c[2])};
                return {};
            }
            std::string operator()(std::optional<LayoutTextAlign> D::*m) {
                std::size_t i = 0;
                if (!p.named(v, kAlignNames, i)) return "expected \"left\", \"center\" or \"right\"";
                node.*m = static_cast<LayoutTextAlign>(i);
                return {};
            }
            std::string operator()(std::optional<LayoutScrollDirection> D::*m) {
                std::size_t i = 0;
                if (!p.named(v, kDirectionNames, i)) return "expected \"vertical\" or \"horizontal\"";
                node.*m = static_cast<LayoutScrollDirection>(i);
                return {};
            }
        };
        return std::visit(Visitor{*this, rule, v, node}, rule.target);
    }

    // Adds the node's name to its path for messages, as in /root/children/2 ("title"); an unnamed
    // node is shown by path alone.
    static std::string describe(const std::string& path, const D& node) {
        return node.name.empty() ? path : path + " (\"" + node.name + "\")";
    }

    // Fills out from one JSON object and then from its children. The type is looked up ahead of
    // the loop because it decides which fields are allowed, and the loop may meet other keys
    // before it.
    bool node(const json& j, const std::string& path, int depth, D& out) {
        // The root has depth 0, so a node at depth 64 is still read and one at 65 is refused.
        if (depth > kMaxDepth) return fail(path, "nodes nested deeper than " + std::to_string(kMaxDepth));
        if (!j.is_object()) return fail(path, "a node must be an object");
        auto type = j.find("type");
        if (type == j.end()) return fail(path, "node without \"type\"");
        std::size_t t = 0;
        if (!type->is_string()) return fail(path, "\"type\" must be a string");
        if (!named(*type, kTypeNames, t))
            return fail(path, "unknown node type \"" + type->get<std::string>() + "\"");
        out.type = static_cast<LayoutNodeType>(t);
        const std::string_view typeName = kTypeNames[t];
        // Taken early so that errors in the other fields can already show the name. One that is
        // not a string is passed over here and refused when the loop reaches it.
        if (auto name = j.find("name"); name != j.end() && name->is_string()) out.name = name->get<std::string>();
        const std::string where = describe(path, out);

        std::bitset<64> seen;
        const json* children = nullptr;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "type") continue;
            if (key == "children") {
                if (!it->is_array()) return fail(where, "\"children\" must be an array");
                // Only remembered for now: the children are read after this node's own fields have
                // proved complete.
                children = &*it;
                continue;
            }
            // The row index found here also serves as the field's bit in seen.
            std::size_t f = 0;
            while (f < kFields.size() && kFields[f].key != key) ++f;
            if (f == kFields.size()) return fail(where, "unknown field \"" + key + "\"");
            if (!(kFields[f].allowed & bit(out.type)))
                return fail(where, "field \"" + key + "\" does not belong to type \"" + std::string(typeName) + "\"");
            // Emptied for each field, so a range message can only come from the value read next.
            outOfRange_.clear();
            std::string wrong = readField(kFields[f], *it, out);
            // The range message wins over the general one: a position of [1e39, 0] is reported as
            // outside the range of a float, not as a missing [x, y].
            if (!wrong.empty()) return fail(where, "field \"" + key + "\": " + (outOfRange_.empty() ? wrong : outOfRange_));
            seen.set(f);
        }
        // Missing fields can only be known after the loop. They are reported in table order, so a
        // slider with neither image names "bar" before "ball".
        for (std::size_t f = 0; f < kFields.size(); ++f)
            if ((kFields[f].required & bit(out.type)) && !seen.test(f))
                return fail(where, "type \"" + std::string(typeName) + "\" needs the field \"" +
                                       std::string(kFields[f].key) + "\"");
        ++count_;
        if (children) {
            // Sized once before the recursion, so each child is parsed in place and the references
            // passed down stay valid.
            out.children.resize(children->size());
            for (std::size_t i = 0; i < children->size(); ++i)
                if (!node((*children)[i], path + "/children/" + std::to_string(i), depth + 1, out.children[i]))
                    return false;
        }
        return true;
    }

    // Packs the value of any property into a Vec2, so that all key frames share one type. Opacity
    // and visibility use x alone: opacity 128 becomes (128, 0) and true becomes (1, 0).
    bool keyFrameValue(const json& v, TimelineProperty property, Vec2& out) {
        float f[2] = {0, 0};
        long long o = 0;
        switch (property) {
            case TimelineProperty::Position:
                if (!numbers(v, 2, f)) return false;
                out = Vec2(f[0], f[1]);
                return true;
            case TimelineProperty::Scale:
                // A single number scales both axes alike, as for the "scale" field of a node.
                if (number(v, f[0])) {
                    out = Vec2(f[0], f[0]);
                    return true;
                }
                if (!numbers(v, 2, f)) return false;
                out = Vec2(f[0], f[1]);
                return true;
            case TimelineProperty::Opacity:
                if (!integer(v, 0, 255, o)) return false;
                out = Vec2(static_cast<float>(o), 0);
                return true;
            case TimelineProperty::Visible:
                if (!v.is_boolean()) return false;
                out = Vec2(v.get<bool>() ? 1.f : 0.f, 0);
                return true;
        }
        return false;
    }

    // Indexed by the value of TimelineProperty, so the order must follow that enum. The texts
    // complete the "must be" message for a bad key frame.
    static constexpr std::array<std::string_view, kTimelinePropertyCount> kValueShapes = {
        "[x, y]", "a number or [x, y]", "an integer from 0 to 255", "true or false"};

    // Reads one track in two passes: first its own fields, then the key frames. The root must be
    // completely parsed by now, since the track's node is searched in it.
    bool track(const json& j, const std::string& path, int duration, const D& root, TimelineTrack& out) {
        if (!j.is_object()) return fail(path, "a track must be an object");
        const json* frames = nullptr;
        bool haveProperty = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string& key = it.key();
            if (key == "node") {
                if (!it->is_string()) return fail(path, "\"node\" must be a string");
                out.node = it->get<std::string>();
            } else if (key == "property") {
                auto p = it->is_string() ? timelinePropertyFromName(it->get_ref<const std::string&>()) : std::nullopt;
                if (!p) return fail(path, "\"property\" must be \"position\", \"scale\", \"opacity\" or \"visible\"");
                out.property = *p;
                haveProperty = true;
            } else if (key == "frames") {
                if (!it->is_array() || it->empty()) return fail(path, "\"frames\" must be a non-empty array");
                // Kept for later, because the key frames cannot be read until the property is
                // known, and "frames" may come up before "property".
                frames = &*it;
            } else {
                return fail(path, "unknown field \"" + key + "\"");
            }
        }
        // An empty node name counts as missing. Without this test the search below would match the
        // first unnamed node, whose name is also empty.
        if (out.node.empty() || !haveProperty || !frames)
            return fail(path, "a track needs \"node\", \"property\" and \"frames\"");
        if (!findIn(root, out.node)) return fail(path, "no node named \"" + out.node + "\" in the layout");
        for (std::size_t i = 0; i < frames->size(); ++i) {
            const json& k = (*frames)[i];
            const std::string where = path + "/frames/" + std::to_string(i);
            if (!k.is_object()) return fail(where, "a key frame must be an object");
            TimelineKeyFrame key;
            bool haveFrame = false, haveValue = false;
            for (auto it = k.begin(); it != k.end(); ++it) {
                if (it.key() == "frame") {
                    long long f = 0;
                    // The last frame is included: a duration of 60 allows frames 0 to 60.
                    if (!integer(*it, 0, duration, f))
                        return fail(where, "\"frame\" must be an integer from 0 to " + std::to_string(duration));
                    key.frame = static_cast<int>(f);
                    haveFrame = true;
                } else if (it.key() == "value") {
                    outOfRange_.clear();
                    if (!keyFrameValue(*it, out.property, key.value))
                        return fail(where, "\"value\" of " + std::string(timelinePropertyName(out.property)) +
                                               (outOfRange_.empty() ? " must be " + std::string(kValueShapes[static_cast<std::size_t>(out.property)])
                                                                    : ": " + outOfRange_));
                    haveValue = true;
                } else {
                    return fail(where, "unknown field \"" + it.key() + "\"");
                }
            }
            if (!haveFrame || !haveValue) return fail(where, "a key frame needs \"frame\" and \"value\"");
            // Equal frames are refused as well as falling ones: 0, 10, 10 fails at the third key.
            // The stored list is therefore strictly ascending.
            if (!out.frames.empty() && key.frame <= out.frames.back().frame)
                return fail(where, "key frames must be in ascending frame order");
            out.frames.push_back(key);
        }
        return true;
    }

    // The tracks wait until the loop is over, since their key frames are checked against the
    // duration.
    bool timeline(const json& j, const D& root, LayoutTimelineData& out) {
        const std::string path = "/timeline";
        if (!j.is_object()) return fail(path, "the timeline must be an object");
        const json* tracks = nullptr;
        bool haveDuration = false;
        for (auto it = j.begin(); it != j.end(); ++it) {
            if (it.key() == "duration") {
                long long d = 0;
                // The upper bound fits an int, so the cast is exact. A duration of 0 is accepted
                // and leaves room for frame 0 only.
                if (!integer(*it, 0, 1'000'000, d)) return fail(path, "\"duration\" must be an integer from 0 to 1000000");
                out.duration = static_cast<int>(d);
                haveDuration = true;
            } else if (it.key() == "tracks") {
                if (!it->is_array()) return fail(path, "\"tracks\" must be an array");
                tracks = &*it;
            } else {
                return fail(path, "unknown field \"" + it.key() + "\"");
            }
        }
        if (!haveDuration) return fail(path, "the timeline needs \"duration\"");
        // A timeline without "tracks" is valid and simply has none.
        if (!tracks) return true;
        out.tracks.resize(tracks->size());
        for (std::size_t i = 0; i < tracks->size(); ++i)
            if (!track((*tracks)[i], path + "/tracks/" + std::to_string(i), out.duration, root, out.tracks[i]))
                return false;
        return true;
    }

    // Searches depth first, a node before its children, so with duplicate names the first in that
    // order is found. The pointer leads into the tree itself and holds only while the tree is
    // neither changed nor destroyed.
    static const D* findIn(const D& node, std::string_view name) {
        if (node.name == name) return &node;
        for (const D& child : node.children)
            if (const D* hit = findIn(child, name)) return hit;
        return nullptr;
    }

    // Counts the nodes whose own fields were accepted. It is the full number of nodes only after
    // node() has returned true for the root.
    std::size_t count_ = 0;

private:
    // A reference, so the file name passed in must outlive the parser.
    const std::string& file_;
    std::string outOfRange_;  // why the last number was refused, when it was out of range
};

}  // namespace

// The value indexes the table directly, so it must be one of the declared types.
std::string_view layoutNodeTypeName(LayoutNodeType type) { return kTypeNames[static_cast<std::size_t>(type)]; }

// The file name serves only for messages; nothing is opened here. A failure gives nullopt, never a
// partly filled description.
std::optional<LayoutDescription> LayoutDescription::parse(std::string_view text, const std::string& file) {
    json doc;
    try {
        doc = json::parse(text.begin(), text.end());
    } catch (const json::parse_error& e) {
        MK_WARN("layout \"%s\": malformed JSON at byte %zu: %s", file.c_str(), e.byte, e.what());
        return std::nullopt;
    } catch (const json::exception& e) {
        // A number out of range, for one: the parser gives no position, its message names the text.
        MK_WARN("layout \"%s\": malformed JSON: %s", file.c_str(), e.what());
        return std::nullopt;
    }
    Parser parser(file);
    if (!doc.is_object()) {
        parser.fail("/", "the file must hold an object");
        return std::nullopt;
    }
    LayoutDescription out;
    // Both point into doc, which must stay alive and unchanged until the root and the timeline
    // have been read.
    const json* root = nullptr;
    const json* timeline = nullptr;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        if (it.key() == "version") {
            // Checked only when present: a file without "version" is accepted.
            if (!it->is_number_integer() || it->get<long long>() != 1) {
                parser.fail("/version", "only version 1 is known");
                return std::nullopt;
            }
        } else if (it.key() == "root") {
            root = &*it;
        } else if (it.key() == "timeline") {
            timeline = &*it;
        } else {
            parser.fail("/", "unknown field \"" + it.key() + "\"");
            return std::nullopt;
        }
    }
    if (!root) {
        parser.fail("/", "the file needs \"root\"");
        return std::nullopt;
    }
    // Comes before the timeline, whose tracks look up their nodes in the finished tree.
    if (!parser.node(*root, "/root", 0, out.root)) return std::nullopt;
    out.nodeCount = parser.count_;
    if (timeline) {
        LayoutTimelineData data;
        if (!parser.timeline(*timeline, out.root, data)) return std::nullopt;
        out.timeline = std::move(data);
    }
    return out;
}

// Gives null when no node has that name.
const LayoutNodeDesc* LayoutDescription::find(std::string_view name) const { return Parser::findIn(root, name); }

namespace {

// Adds a node's own pictures before those of its children, in the order of the list below.
// AssetWarmUp queues them in the same order.
void collectPictures(const LayoutNodeDesc& node, std::vector<std::string>& out) {
    for (const std::optional<std::string>* field :
         {&node.image, &node.normal, &node.pressed, &node.disabled, &node.bar, &node.progress, &node.ball, &node.off,
          &node.on}) {
        // Skips a field that is absent as well as one set to an empty string.
        if (!*field || (*field)->empty()) continue;
        // Keeps the first mention only: a button with a.png, b.png and again a.png adds two names.
        // The search is linear over everything collected so far, across the whole tree.
        if (std::find(out.begin(), out.end(), **field) == out.end()) out.push_back(**field);
    }
    for (const LayoutNodeDesc& child : node.children) collectPictures(child, out);
}

}  // namespace

std::vector<std::string> LayoutDescription::pictures() const {
    std::vector<std::string> out;
    collectPictures(root, out);
    return out;
}

}  // namespace engine
