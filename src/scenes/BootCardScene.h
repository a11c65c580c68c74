#pragma once
// The first scene until the logo and title flow exist: the game's name and
// version on a dark field, so a fresh build shows at once that the window,
// the fonts and the letterboxing work.
#include "engine/nodes/Scene.h"

class BootCardScene : public engine::Scene {
public:
    static BootCardScene* create();
    bool init() override;
};
