#pragma once
// A full-screen overlay that, while valid, dims the screen, swallows every
// touch and may show the animated load indicator. Scenes lock input with it
// during loading and scene changes.
#include "engine/input/EventListenerTouchOneByOne.h"
#include "engine/nodes/Layer.h"
#include "engine/nodes/LayerColor.h"
#include "engine/base/RefPtr.h"

class MoInputBlockLayer : public engine::Layer {
public:
    static constexpr const char* kIndicatorLayout = "images/load_icon/LoadIcon.csb";
    /// Kept in drawing order, and ahead of other listeners of the same place.
    static constexpr int kListenerPriority = -300;

    static MoInputBlockLayer* create(bool withIndicator);
    ~MoInputBlockLayer() override;

    /// Blocks touches and shows the dimming and the indicator.
    void validate();
    /// Lets touches through and hides both.
    void invalidate();

    void update(float dt) override;

    engine::EventListenerTouchOneByOne* getListener() const { return listener.get(); }
    void setListener(engine::EventListenerTouchOneByOne* l) { listener = l; }
    engine::LayerColor* getLayerColor() const { return layerColor.get(); }
    void setLayerColor(engine::LayerColor* l) { layerColor = l; }
    engine::Node* getIndicator() const { return indicator.get(); }
    void setIndicator(engine::Node* n) { indicator = n; }
    bool hasIndicator() const { return withIndicator; }

protected:
    explicit MoInputBlockLayer(bool withIndicator_) : withIndicator(withIndicator_) {}
    bool init() override;

private:
    engine::RefPtr<engine::EventListenerTouchOneByOne> listener;
    engine::RefPtr<engine::LayerColor> layerColor;
    engine::RefPtr<engine::Node> indicator;
    bool withIndicator = false;
};
