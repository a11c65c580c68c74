#pragma once
// A headless adventure stage for the fuzz targets that run the game: a running
// scene, a layer whose update runs the game's frame, and a fresh AdvGame for
// each input (flags and stage state never leak from one input into the next).
#include <memory>
#include <string>
#include <vector>

#include "adv/AdvGame.h"

namespace engine {
class Scene;
class Layer;
}  // namespace engine

namespace fuzzing {

class FuzzStage {
public:
    FuzzStage();
    ~FuzzStage();
    FuzzStage(const FuzzStage&) = delete;
    FuzzStage& operator=(const FuzzStage&) = delete;

    /// Prepares the chapter on the stage (story 9, as the game's own chapter).
    void prepare(std::vector<unsigned char> script, const std::string& name);
    /// One frame of the director: input, actions, the game's update, the draw.
    void frame();
    /// A tap on the stage at a design point (y up), dispatched in the next frame.
    void tap(float x, float y);
    /// Takes row `row` of a command or map menu that waits for a choice.
    void answerMenus(int row);
    AdvGame& game() { return *game_; }

private:
    std::unique_ptr<AdvGame> game_;
    engine::Scene* scene_ = nullptr;  // owned by the director
    engine::Layer* layer_ = nullptr;  // child of the scene
};

}  // namespace fuzzing
