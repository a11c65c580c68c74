#pragma once
// Runs small scripts written in the assembly language through AdvGame, with
// the diagnostic log captured.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "adv/AdvGame.h"
#include "engine/base/Log.h"
#include "mirokan-script/Assembler.h"

class ScriptFixture : public ::testing::Test {
protected:
    void SetUp() override {
        previousSink_ = engine::Log::sink();
        engine::Log::toCapture();
        engine::Log::clearCaptured();
        game_ = std::make_unique<AdvGame>();
    }

    void TearDown() override {
        engine::Log::clearCaptured();
        if (previousSink_ == engine::Log::Sink::Off) engine::Log::off();
        else if (previousSink_ == engine::Log::Sink::Stderr) engine::Log::toStderr();
    }

    static std::vector<unsigned char> assembled(const std::string& source) {
        auto result = mirokan_script::assemble(source, "fixture.mas");
        EXPECT_TRUE(result.ok()) << (result.errors.empty() ? "" : result.errors[0].format());
        return result.bytes;
    }

    /// Loads the script and clears the log lines of loading.
    void load(const std::string& source) { loadBytes(assembled(source)); }
    void loadBytes(std::vector<unsigned char> bytes) {
        game_->prepareScript(std::move(bytes), "fixture.bin");
        engine::Log::clearCaptured();
    }

    /// One frame of the interpreter.
    void frame() { game_->update(0); }
    /// Frames until the script ends (at most `limit`).
    void runToEnd(int limit = 1000) {
        for (int i = 0; i < limit && !game_->isScriptEnd(); ++i) frame();
    }

    std::vector<std::string> log() const { return engine::Log::captured(); }
    /// The captured lines that start with the prefix.
    std::vector<std::string> logStartingWith(const std::string& prefix) const {
        std::vector<std::string> lines;
        for (const auto& line : engine::Log::captured())
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }

    int flag(int i) const { return game_->getUFlag()[i]; }

    std::unique_ptr<AdvGame> game_;

private:
    engine::Log::Sink previousSink_ = engine::Log::Sink::Stderr;
};
