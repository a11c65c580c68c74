// The interpreter's compact form against the bytes: the same script run by an
// AdvGame on its decoded path and by one running every instruction from the
// bytes must leave the same flags, stacks, program counter, phase and log
// lines after every frame. Generated scripts aim at what the compact form does
// differently (fused statements, folded constants, jumps, the budget, a full
// stack); the fuzz corpus replays whole chapters on a stage.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "../../bench/FlagLoop.h"  // the benchmark's own loop
#include "ScriptFixture.h"
#include "adv/OpcodeTable.h"
#include "engine/base/Clock.h"
#include "engine/base/Random.h"
#include "support/ScopedState.h"

namespace {

namespace op = adv::opcode;

/// What one frame left behind, as text, so that a difference reads plainly.
std::string stateOf(AdvGame& game) {
    std::ostringstream out;
    out << "pc " << game.getProgramCounter() << " phase " << game.getGamePhase() << " ended "
        << game.endedNormally() << " wait " << game.getWaitCounter() << "/" << game.getWaitMode() << "\nF";
    for (int i = 0; i < AdvGame::kUserFlagCount; ++i)
        if (game.getUFlag()[i] != 0) out << " " << i << "=" << game.getUFlag()[i];
    out << "\nSF";
    for (int i = 0; i < AdvGame::kSystemFlagCount; ++i)
        if (game.getSystemFlag(i) != 0) out << " " << i << "=" << game.getSystemFlag(i);
    for (IntStack* stack : {&game.callStack(), &game.expressionStack(), &game.phaseStack()}) {
        int values[64] = {};
        const int n = stack->dump(values);
        out << "\nstack";
        for (int i = 0; i < n; ++i) out << " " << values[i];
    }
    return out.str();
}

/// A frame's state and log lines, for each of the two paths.
struct Frames {
    std::vector<std::string> frames;
};

/// The bytes run by script_exec alone (no stage): a wait is ended at once,
/// so that the next frame goes on. Each frame starts from the same random seed.
Frames runCore(const std::vector<unsigned char>& bytes, bool decoded, int frames) {
    testing_support::ScopedLogCapture log;
    AdvGame game;
    game.setDecodedPath(decoded);
    game.prepareScript(bytes, "generated.bin");
    Frames run;
    for (int f = 0; f < frames && !game.isScriptEnd(); ++f) {
        engine::Random::setSeed(static_cast<std::uint32_t>(1000 + f));
        engine::Log::clearCaptured();
        game.script_exec();
        std::string text = stateOf(game);
        for (const auto& line : engine::Log::captured()) text += "\n" + line;
        run.frames.push_back(std::move(text));
        if (game.getGamePhase() == adv::GamePhase::WAIT) game.setPhaseScript();
    }
    return run;
}

void expectSameRuns(const Frames& decoded, const Frames& bytes, const std::string& what) {
    ASSERT_EQ(decoded.frames.size(), bytes.frames.size()) << what;
    for (std::size_t f = 0; f < decoded.frames.size(); ++f) {
        if (decoded.frames[f] == bytes.frames[f]) continue;
        // The first differing line says more than two walls of text.
        std::istringstream a(decoded.frames[f]), b(bytes.frames[f]);
        std::string la, lb;
        int line = 0;
        while (std::getline(a, la) && std::getline(b, lb) && la == lb) ++line;
        FAIL() << what << ", frame " << f + 1 << ", line " << line << ":\n  decoded: " << la << "\n  bytes:   " << lb;
    }
}

// ---- generated scripts ------------------------------------------------------------------
//
// Core instructions only, run without a stage. A jump may land inside an
// instruction, where operand bytes run as opcodes, so every byte the generator
// writes is one that is harmless as an opcode without a stage: no text, picture,
// sound or menu opcode ever appears, not even inside an operand.

bool harmless(std::uint8_t byte) {
    const auto cls = adv::kOpcodeTable[byte].cls;
    return cls != adv::OpClass::Presentation && cls != adv::OpClass::Choice;
}

bool harmlessWord(std::uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        if (!harmless(static_cast<std::uint8_t>(v >> (8 * i)))) return false;
    return true;
}

class Generator {
public:
    explicit Generator(std::uint32_t seed) : rng_(seed) {}

    std::vector<unsigned char> script() {
        bytes_.assign(8, 0);  // no save tags
        starts_.clear();
        jumps_.clear();
        const int statements = pick(3, 14);
        for (int s = 0; s < statements && bytes_.size() < 200; ++s) statement();
        if (chance(50)) emit(op::GOTO), jumps_.push_back(bytes_.size()), word(0, 4);  // a loop, mostly
        // Jumps land on a statement, inside an instruction, or outside the code.
        for (std::size_t at : jumps_) {
            std::uint32_t target = 0;
            for (int tries = 0; tries < 50; ++tries) {
                if (chance(75) && !starts_.empty())
                    target = static_cast<std::uint32_t>(starts_[static_cast<std::size_t>(pick(0, static_cast<int>(starts_.size()) - 1))]);
                else if (chance(80))
                    target = static_cast<std::uint32_t>(pick(8, static_cast<int>(bytes_.size()) - 1));
                else
                    target = chance(50) ? 3u : static_cast<std::uint32_t>(bytes_.size() + 2);
                if (harmlessWord(target, 4)) break;
                target = 8;
            }
            for (int i = 0; i < 4; ++i) bytes_[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(target >> (8 * i));
        }
        return bytes_;
    }

private:
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    bool chance(int percent) { return pick(1, 100) <= percent; }
    void emit(std::uint8_t byte) { bytes_.push_back(byte); }
    void word(std::uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) emit(static_cast<std::uint8_t>(v >> (8 * i)));
    }
    /// A value whose bytes are harmless.
    std::uint32_t harmlessValue(int bytes, std::initializer_list<std::int64_t> likely) {
        for (;;) {
            std::uint32_t v = 0;
            if (chance(70)) {
                auto it = likely.begin();
                std::advance(it, pick(0, static_cast<int>(likely.size()) - 1));
                v = static_cast<std::uint32_t>(*it);
            } else {
                v = static_cast<std::uint32_t>(rng_());
            }
            if (harmlessWord(v, bytes)) return v;
        }
    }
    std::uint32_t userIndex() { return harmlessValue(2, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 201, 202, 255, 256, -1}); }
    std::uint32_t systemIndex() { return harmlessValue(2, {0, 1, 2, 3, 4, 5, 99, 100, -1}); }

    void value() {
        switch (pick(0, 9)) {
        case 0: emit(op::PUSH0); break;
        case 1: emit(op::PUSH1); break;
        case 2: emit(op::PUSHZ); break;
        case 3:
        case 4: emit(op::PUSHF), word(userIndex(), 2); break;
        case 5: emit(op::PUSHSF), word(systemIndex(), 2); break;
        case 6: emit(op::RANDOM), word(harmlessValue(4, {0, 5, -1, 2147483647}), 4); break;
        case 7: emit(op::CALENDAR), emit(static_cast<std::uint8_t>(harmlessValue(1, {0, 1, 2, 3, 4, 5, 6, -1, 9}))); break;
        default:
            emit(op::PUSH), word(harmlessValue(4, {0, 1, 2, 3, 7, 8, 31, 32, 33, -1, -7, INT32_MIN, 1000}), 4);
            break;
        }
    }
    /// A postfix expression of at most `depth` levels.
    void expression(int depth) {
        if (depth == 0 || chance(35)) {
            value();
        } else if (chance(20)) {
            expression(depth - 1);
            emit(static_cast<std::uint8_t>(pick(op::NEG, op::ABS)));
        } else {
            expression(depth - 1);
            expression(depth - 1);
            emit(static_cast<std::uint8_t>(pick(op::FirstBinary, op::LastBinary)));
        }
    }
    void flagOperand() {
        const int kind = chance(85) ? pick(0, 1) : pick(2, 3);
        emit(static_cast<std::uint8_t>(kind));
        word(kind == 1 ? systemIndex() : userIndex(), 2);
    }
    void statement() {
        starts_.push_back(bytes_.size());
        switch (pick(0, 15)) {
        case 0:  // values left on the stack: it fills up over the rounds
            for (int n = chance(50) ? 1 : pick(2, 31); n > 0; --n) expression(0);
            break;
        case 1:  // a consumer without its value
            emit(chance(50) ? op::SET : op::ADD), flagOperand();
            break;
        case 2: emit(op::NOP); break;
        case 3: emit(static_cast<std::uint8_t>(harmlessValue(1, {3, 4, 15, 70, 135, 200}))); break;  // undefined
        case 4: emit(op::WAIT), word(harmlessValue(1, {0, 1, 2}), 1), word(harmlessValue(1, {0, 1, 3}), 1); break;
        case 5:
            if (chance(40)) emit(op::CALL), jumps_.push_back(bytes_.size()), word(0, 4);
            else emit(op::RET);
            break;
        case 6:
            emit(op::GOTO), jumps_.push_back(bytes_.size()), word(0, 4);
            break;
        case 7:
        case 8:
            expression(3);
            emit(op::IF), jumps_.push_back(bytes_.size()), word(0, 4);
            break;
        case 9:
            if (chance(15)) {
                emit(chance(50) ? op::END : op::END2);
                break;
            }
            [[fallthrough]];
        default:
            expression(pick(0, 3));
            emit(chance(50) ? op::SET : op::ADD), flagOperand();
            break;
        }
    }

    std::mt19937 rng_;
    std::vector<unsigned char> bytes_;
    std::vector<std::size_t> starts_;
    std::vector<std::size_t> jumps_;
};

TEST(DecodedPathTest, GeneratedScriptsDoWhatTheirBytesDo) {
    testing_support::ScopeExit restore([] {
        engine::Random::clearSeed();
        engine::Clock::useSystem();
    });
    ASSERT_TRUE(engine::Clock::setFixedLocal("2026-12-25 10:20:30"));
    constexpr int kScripts = 200;
    for (int n = 0; n < kScripts; ++n) {
        Generator generator(static_cast<std::uint32_t>(n));
        const auto bytes = generator.script();
        expectSameRuns(runCore(bytes, true, 2), runCore(bytes, false, 2), "generated script " + std::to_string(n));
        if (HasFailure()) break;
    }
}

// Written cases, each aimed at one rule of the compact form.
TEST(DecodedPathTest, WrittenEdgeCasesDoWhatTheirBytesDo) {
    const char* sources[] = {
        // constants folded, every unary operator, division by zero
        "SET F[1], -(3 * 4) + !0 + ~5 + bool(7) + abs(-9)\nSET F[2], 7 / 0 + 7 % 0 + F[2] / 0\n"
        "SET F[3], -2147483648 / -1\nSET F[4], abs(-2147483648)\nEND",
        // each shape: a leaf, a pair, a pair on either side, deeper ones from the bytes
        "SET F[1], F[2]\nADD F[1], F[2] + 3\nSET SF[3], (F[1] * 2) - 1\nADD SF[3], 1 - (F[1] * 2)\n"
        "SET F[5], (F[1] + F[2]) * (F[3] + F[4])\nSET F[6], ((F[1] + 1) * 2) - 3\nEND",
        // IF on each side of the jump, into the middle of an instruction, out of the code
        "SET F[1], 5\nIF F[1] == 5, a\nSET F[2], 1\na: IF F[1] != 5, b\nSET F[3], 1\nb: GOTO c\nc: END",
        ".byte 64\n.byte 0, 0, 0, 0\nSET F[1], 1\nIF 0, 9\nEND",
        "IF F[0] == 0, 2000\nEND",
        // writing 0 to F[201] and F[202] is left to the bytes; PF and other kinds too
        "SET F[201], 0\nSET F[202], 0\nADD F[201], 0\nSET PF[3], 4\nSET K2[1], 5\nEND",
        // flags out of range: read as 0, not written, one line each
        "SET F[1], F[300] + SF[100]\nSET F[256], 1\nADD SF[-1], 2\nEND",
        // values left on the stack until it is full: the statements that would overflow it run from the bytes
        "loop: PUSH 1\nSET F[1], F[1] + 1\nIF F[1] >= 40, loop\nEND",
        // a runaway loop: the budget ends in the middle of fused statements, frame after frame
        "loop: SET F[1], F[1] + 1\nADD F[2], (F[1] & 7) * 3\nIF (F[1] % 5) == 0, loop\nADD F[3], 1\nGOTO loop",
        // a CALL and RET around fused statements, a NOP chain, a WAIT in a loop
        "CALL s\nNOP\nNOP\nWAIT 1, 0\nCALL s\nEND\ns: ADD F[9], 2\nRET",
    };
    for (const char* source : sources) {
        auto assembled = mirokan_script::assemble(source, "edge.mas");
        ASSERT_TRUE(assembled.ok()) << source;
        expectSameRuns(runCore(assembled.bytes, true, 4), runCore(assembled.bytes, false, 4), source);
    }
}

TEST(DecodedPathTest, EachStatementOfTheFlagLoopIsOneStep) {
    AdvGame game;
    auto assembled = mirokan_script::assemble(bench::kFlagLoop, "loop.mas");
    ASSERT_TRUE(assembled.ok());
    game.prepareScript(assembled.bytes, "loop.bin");
    // SET, ADD, IF, ADD, GOTO: five steps for seventeen instructions.
    EXPECT_EQ(game.decodedScript().steps(), 5u);
    EXPECT_GE(game.decodedScript().entry(AdvGame::kCodeStart), 0);
    for (const auto& label : assembled.labels) EXPECT_GE(game.decodedScript().entry(static_cast<int>(label.address)), 0) << label.name;
}

// ---- the fuzz corpus on a stage ----------------------------------------------------------

class DecodedPathCorpusTest : public ScriptFixture {
protected:
    /// Frames with auto play, taps now and then and the first row of any menu.
    Frames play(const std::vector<unsigned char>& bytes, bool decoded) {
        engine::TextureCache::getInstance()->removeAllTextures();
        game_->clearUFlag();
        game_->clearSFlag();
        game_->setDecodedPath(decoded);
        loadBytes(bytes);
        game_->setAutoPlay(true);
        Frames run;
        // As the fuzz target: a script still running after three whole frames
        // has shown its loop.
        int busy = 0;
        for (int f = 0; f < 120 && !game_->isScriptEnd() && busy < 3; ++f) {
            engine::Random::setSeed(static_cast<std::uint32_t>(f));
            for (Select1* menu : {&game_->commandMenu(), &game_->mapMenu()}) {
                if (menu->getState() != Select1::CHOOSING) continue;
                menu->updateFocus(0);
                menu->decide();
            }
            engine::Log::clearCaptured();
            frame();
            std::string text = stateOf(*game_);
            for (const auto& line : engine::Log::captured()) text += "\n" + line;
            run.frames.push_back(std::move(text));
            busy = game_->getGamePhase() == adv::GamePhase::SCRIPT ? busy + 1 : 0;
        }
        return run;
    }
};

TEST_F(DecodedPathCorpusTest, TheFuzzCorpusPlaysAsFromTheBytes) {
    testing_support::ScopeExit restore([] {
        engine::Random::clearSeed();
        engine::Clock::useSystem();
    });
    ASSERT_TRUE(engine::Clock::setFixedLocal("2026-12-25 10:20:30"));
    const std::filesystem::path corpus = std::filesystem::path(MIROKAN_SOURCE_DIR) / "fuzz/corpus/script";
    int played = 0;
    for (const auto& file : std::filesystem::directory_iterator(corpus)) {
        std::ifstream in(file.path(), std::ios::binary);
        const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
        play(bytes, false);  // what is logged once a run (a font stand-in, a missing renderer) goes here
        const Frames bytesRun = play(bytes, false);
        const Frames decodedRun = play(bytes, true);
        expectSameRuns(decodedRun, bytesRun, file.path().filename().string());
        ++played;
    }
    EXPECT_GE(played, 20);
}

}  // namespace
