#pragma once
// What the game does when it is launched, sent to the background and brought
// back: the one application delegate of the process.
#include <optional>

namespace engine {
class Scene;
}

class AppDelegate {
public:
    /// The asset search paths, in lookup order; the cache folder comes last.
    static constexpr const char* kSearchPaths[] = {"fonts", "images", "images/Main", "images/load_icon",
                                                   "images/Loading"};

    /// The start-up sequence: frame rate, random seed, data folders, the
    /// persisted settings into the game state, search paths, then the first
    /// scene. The platform (window or headless surface) is already set up.
    static bool applicationDidFinishLaunching();
    /// Going to the background stops the frame loop; nothing else (music plays on).
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();

    /// The phase whose scene starts instead of the first scene of the game
    /// (the --scene option); it runs without a transition.
    static void setFirstScenePhase(std::optional<int> phase) { firstScenePhase_ = phase; }

private:
    static engine::Scene* createFirstScene();
    static inline std::optional<int> firstScenePhase_;
};
