/*
 * Turns what each drawn frame shows into text lines held in memory, by comparing scene, chapter,
 * phase and page with the values last noted and adding a line where one differs. afterFrame does
 * the comparing and adds its lines through note, which other code can call as well. No line
 * reaches the record's file until write joins them all.
 */
#include "app/PlayRecord.h"

#include "app/MoGlobalData.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/RenderContext.h"

#include <SDL2/SDL.h>

#include <cinttypes>
#include <cstdio>

namespace {

constexpr int kPfWaitPhase = 2;  // the interpreter's page-end wait

// One event is one line: the page's line breaks become " / ".
std::string oneLine(const std::string& text) {
    // Dropping '\r' makes "\r\n" a single " / ".
    std::string out;
    for (char c : text) {
        if (c == '\n')
            out += " / ";
        else if (c != '\r')
            out += c;
    }
    return out;
}

}  // namespace

void PlayRecord::note(std::uint64_t frame, const std::string& kind, const std::string& text) {
    lines_.push_back(std::to_string(frame) + " " + kind + " " + oneLine(text));
}

void PlayRecord::afterFrame(std::uint64_t frame, engine::RenderContext& drawn) {
    const int scene = MoGlobalData::getPhase();
    if (scene != scene_) {
        scene_ = scene;
        note(frame, "scene", std::to_string(scene));
    }
    const PlayState play = PlayProbe::read();
    if (play.inPlay) {
        const std::string chapter = std::to_string(play.story) + "-" + std::to_string(play.chapter);
        if (!inPlay_ || chapter != chapter_) {
            chapter_ = chapter;
            // Forgets the old chapter's phase and page: if both chapters are in phase 2 when
            // looked at, the new one still gets its own phase line.
            gamePhase_ = -1;
            page_.clear();
            note(frame, "chapter", chapter);
        }
        if (play.gamePhase != gamePhase_) {
            gamePhase_ = play.gamePhase;
            note(frame, "phase", play.phaseName);
        }
        // A tap can end one page and the script show the next in the same frame,
        // so pages are told apart by their count and text, not by the phase.
        if (play.gamePhase == kPfWaitPhase) {
            // The count is in the key but not in the noted line, so the same words shown twice
            // give the keys "4#A|B" and "5#A|B" and two equal page lines.
            std::string page = std::to_string(play.pagesCompleted) + "#" + play.namePlate + "|" + play.pageText;
            if (page != page_) {
                page_ = std::move(page);
                note(frame, "page", play.namePlate + "|" + play.pageText);
            }
        }
    }
    // Kept up to date off the stage too, so leaving a chapter and coming back to it notes the
    // chapter again.
    inPlay_ = play.inPlay;
    if (frame % kHashEvery == 0) {
        if (engine::SurfacePtr pixels = drawn.capture()) {
            // Sixteen padded hex digits and the closing null.
            char hex[17];
            std::snprintf(hex, sizeof hex, "%016" PRIx64,
                          hashPixels(pixels->pixels, pixels->w, pixels->h, pixels->pitch));
            note(frame, "hash", hex);
            if (!frames_.empty()) drawn.saveScreenshot(frames_ + "/" + std::to_string(frame) + ".png");
        }
    }
}

bool PlayRecord::write() const {
    std::string text;
    for (const std::string& line : lines_) text += line + "\n";
    if (engine::FileUtils::getInstance()->writeFileAtomically(path_, text)) return true;
    MK_WARN("--record: cannot write \"%s\"", path_.c_str());
    return false;
}

std::uint64_t PlayRecord::hashPixels(const void* pixels, int width, int height, int pitch) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    const auto* row = static_cast<const unsigned char*>(pixels);
    for (int y = 0; y < height; ++y, row += pitch) {
        // Covers four bytes a pixel and leaves out any padding up to the pitch, whose content
        // could differ between equal pictures.
        for (int x = 0; x < width * 4; ++x) {
            h ^= row[x];
            h *= 0x100000001b3ull;
        }
    }
    return h;
}
