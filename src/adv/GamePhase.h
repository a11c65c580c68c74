#pragma once
// The interpreter's game phases: SCRIPT runs instructions; every other phase
// waits for something and hands control back. Distinct from the top-level
// scene phases of MoGlobalData.
#include <array>
#include <string_view>

namespace adv {

namespace GamePhase {
inline constexpr int SCRIPT = 0, SYSMENU = 1, PFWAIT = 2, TEXTLOG = 3, GWAIT = 4, WAIT = 5, SELECT = 6,
                     SELECT3 = 7, EVENT = 8, END = 9, DEBUG = 10, FREESEL = 11, SAVE = 12, DIARYSEL = 13,
                     ENDROLL = 14, STAGEDATA_SAVE = 15, STAGEDATA_LOAD = 16, MAPSEL = 17, CUTIN = 18, CLUE = 19,
                     CLUELIST = 20, SEARCH = 21;
inline constexpr int kCount = 22;
}  // namespace GamePhase

/// The names the phase log writes, indexed by phase.
inline constexpr std::array<std::string_view, GamePhase::kCount> kGamePhaseNames = {
    "SCRIPT",  "SYSMENU",        "PFWAIT",         "TEXTLOG", "GWAIT", "WAIT",  "SELECT",   "SELECT3",
    "EVENT",   "END",            "DEBUG",          "FREESEL", "SAVE",  "DIARYSEL", "ENDROLL", "STAGEDATA_SAVE",
    "STAGEDATA_LOAD", "MAPSEL",  "CUTIN",          "CLUE",    "CLUELIST", "SEARCH"};

static_assert(kGamePhaseNames[GamePhase::SEARCH] == "SEARCH" && kGamePhaseNames[GamePhase::MAPSEL] == "MAPSEL" &&
              kGamePhaseNames[GamePhase::END] == "END");

/// The phase's name, or "?" for a value outside the table.
constexpr const char* gamePhaseName(int phase) {
    return phase >= 0 && phase < GamePhase::kCount ? kGamePhaseNames[static_cast<std::size_t>(phase)].data() : "?";
}

}  // namespace adv
