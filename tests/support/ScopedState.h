#pragma once
// Scope guards for the process-wide state that tests change: the log's sink, the
// file lookups, environment variables. The state comes back when the scope ends,
// also when an assertion ends the test early, so later tests start as expected.
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace testing_support {

/// Runs `undo` when the scope ends.
template <class Undo>
class ScopeExit {
public:
    explicit ScopeExit(Undo undo) : undo_(std::move(undo)) {}
    ~ScopeExit() { undo_(); }
    ScopeExit(const ScopeExit&) = delete;
    ScopeExit& operator=(const ScopeExit&) = delete;

private:
    Undo undo_;
};

/// The log captured in memory (emptied) for the scope; the previous sink afterwards.
/// A file sink cannot be reopened: it comes back as stderr.
class ScopedLogCapture {
public:
    ScopedLogCapture() : previous_(engine::Log::sink()) {
        engine::Log::toCapture();
        engine::Log::clearCaptured();
    }
    ~ScopedLogCapture() {
        engine::Log::clearCaptured();
        switch (previous_) {
            case engine::Log::Sink::Off: engine::Log::off(); break;
            case engine::Log::Sink::Capture: break;
            default: engine::Log::toStderr(); break;
        }
    }
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;

private:
    engine::Log::Sink previous_;
};

/// The resource root and the search paths as they were. (Not the writable path:
/// reading it would create the user's default data folder.)
class ScopedFileLookup {
public:
    ScopedFileLookup() : root_(files()->getResourceRoot()), paths_(files()->getSearchPaths()) {}
    ~ScopedFileLookup() {
        files()->setResourceRoot(root_);
        files()->setSearchPaths(paths_);
    }
    ScopedFileLookup(const ScopedFileLookup&) = delete;
    ScopedFileLookup& operator=(const ScopedFileLookup&) = delete;

private:
    static engine::FileUtils* files() { return engine::FileUtils::getInstance(); }
    std::string root_;
    std::vector<std::string> paths_;
};

/// An environment variable as it was before the scope; set (or, with nullopt,
/// removed) as often as the test likes in between.
class ScopedEnv {
public:
    explicit ScopedEnv(std::string name) : name_(std::move(name)) {
        if (const char* old = std::getenv(name_.c_str())) old_ = old;
    }
    ScopedEnv(std::string name, const std::optional<std::string>& value) : ScopedEnv(std::move(name)) { set(value); }
    ~ScopedEnv() { set(old_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    void set(const std::optional<std::string>& value) const {
        if (value)
            ::setenv(name_.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name_.c_str());
    }

private:
    std::string name_;
    std::optional<std::string> old_;
};

/// The working folder as it was.
class ScopedCurrentPath {
public:
    ScopedCurrentPath() : previous_(std::filesystem::current_path()) {}
    ~ScopedCurrentPath() {
        std::error_code ec;
        std::filesystem::current_path(previous_, ec);
    }
    ScopedCurrentPath(const ScopedCurrentPath&) = delete;
    ScopedCurrentPath& operator=(const ScopedCurrentPath&) = delete;

private:
    std::filesystem::path previous_;
};

}  // namespace testing_support
