/*
 * Shows the introductory pages and a gauge while a worker thread installs the story data, then
 * asks for the title scene. init builds the nodes first and starts the worker last; update, on the
 * main thread, polls workState_ each frame and walks it from WORKING through FINISHED and JOINED
 * to SWITCHING. The outcome passes between the threads without a lock, covered by the release
 * store of FINISHED and the acquire load in update. The automatic page turn runs beside this on
 * its own frame counter.
 */
#include "scenes/MoLoadingScene.h"

#include <cstdio>
#include <thread>

#include "app/MoAppUtil.h"
#include "engine/base/Log.h"
#include "engine/layout/LayoutReader.h"
#include "engine/nodes/ClippingRectangleNode.h"
#include "engine/nodes/Label.h"
#include "engine/nodes/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/PageView.h"
#include "stage/MoInputBlockLayer.h"

namespace {

// Page indices count from 0 and button names from 1 with two digits: index 0 gives "button01",
// index 9 gives "button10".
std::string pageButtonName(int index) {
    char name[32];
    std::snprintf(name, sizeof name, "button%02d", index + 1);
    return name;
}

MoLoadingScene::Work& replacedWork() {
    static MoLoadingScene::Work work;
    return work;
}

}  // namespace

// Reaches scenes initialised afterwards, because init copies the function into its worker's
// closure.
void MoLoadingScene::setWorkForTesting(Work work) { replacedWork() = std::move(work); }

engine::Scene* MoLoadingScene::createScene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    if (MoLoadingScene* layer = MoLoadingScene::create()) scene->addChild(layer);
    return scene;
}

MoLoadingScene* MoLoadingScene::create() {
    auto* layer = new MoLoadingScene();
    if (layer->init()) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

MoLoadingScene::~MoLoadingScene() {
    // A scene dropped before the switch (the program ends) still waits for its worker.
    if (worker_.joinable()) worker_.join();
}

// Searches the layout at each call. The result is null without a layout or when the node is no
// page view, so callers test it.
engine::ui::PageView* MoLoadingScene::pages() const {
    return layout_ ? dynamic_cast<engine::ui::PageView*>(layout_->findChildByName("pages")) : nullptr;
}

bool MoLoadingScene::init() {
    if (!engine::Layer::init()) return false;
    layout_ = engine::LayoutReader::createNode(kLayout);
    // Without it (the layout reader logs why) the data is still checked.
    if (layout_) addChild(layout_, 0);

    if (engine::ui::PageView* view = pages()) {
        view->addEventListener([this](engine::Ref* sender, engine::ui::PageView::EventType type) {
            pageViewCallBack(sender, static_cast<int>(type));
        });
        const int count = static_cast<int>(view->getPageCount());
        for (int i = 0; i < count; ++i) {
            auto* button = dynamic_cast<engine::ui::Button*>(layout_->findChildByName(pageButtonName(i)));
            if (!button) continue;
            // The first shown page's button starts dim and dead, the same rule pageViewCallBack
            // applies after each turn.
            const bool shown = i == view->getCurrentPageIndex();
            button->setTouchEnabled(!shown);
            button->setBright(!shown);
            button->addTouchEventListener([this, i](engine::Ref*, engine::ui::TouchEventType event) {
                if (event != engine::ui::TouchEventType::ENDED) return;
                if (engine::ui::PageView* v = pages()) v->scrollToPage(i);
            });
        }
    }

    engine::Node* bar = layout_ ? layout_->findChildByName("research_gauge_scale") : nullptr;
    if (bar && bar->getParent()) {
        const engine::Size size(bar->getContentSize().width * bar->getScaleX(),
                                bar->getContentSize().height * bar->getScaleY());
        const engine::Vec2 at = bar->getPosition();
        // Half the size off the position gives the lower left corner of a bar anchored at its
        // centre: a 400 by 20 bar at (500, 100) gives the rectangle (300, 90, 400, 20).
        gaugeRect_ = engine::Rect(at.x - size.width / 2, at.y - size.height / 2, size.width, size.height);
        gaugeClip_ = engine::ClippingRectangleNode::create(gaugeRect_);
        engine::Node* parent = bar->getParent();
        parent->addChild(gaugeClip_, bar->getLocalZOrder());
        // The extra reference keeps the bar alive between leaving its old parent and joining the
        // clip node.
        bar->retain();
        bar->removeFromParentAndCleanup(false);
        gaugeClip_->addChild(bar);
        bar->release();
    }

    // The fallback when the layout has no gauge frame. A frame's own position goes through world
    // space, as its parent need not be this layer.
    engine::Vec2 captionAt(667, 100);
    if (engine::Node* frame = layout_ ? layout_->findChildByName("research_gauge_frame") : nullptr)
        captionAt = convertToNodeSpace(frame->getParent()->convertToWorldSpace(frame->getPosition()));
    caption_ = engine::Label::createWithTTF(kCaption, kFont, kCaptionSize);
    if (caption_) {
        caption_->setTextColor(engine::Color4B{255, 255, 255, 255});
        caption_->setPosition(captionAt);
        addChild(caption_, 2);
    }
    secondCaption_ = engine::Label::createWithTTF("", kFont, kCaptionSize);
    if (secondCaption_) {
        secondCaption_->setTextColor(engine::Color4B{255, 255, 255, 255});
        secondCaption_->setPosition(captionAt);
        addChild(secondCaption_, 2);
    }

    // Reset before the thread starts, so that nothing the worker writes is overwritten here.
    workState_ = WORKING;
    progress_ = 0;
    showGauge(0);

    inputBlockLayer_ = MoInputBlockLayer::create(true);
    if (inputBlockLayer_) {
        addChild(inputBlockLayer_, kInputBlockZOrder);
        inputBlockLayer_->validate();
    }

    installer_ = StoryDataInstaller::prepare();
    // Comes after installer_ is set, since the closure reads it through this. The destructor joins
    // the thread, so the members it uses outlive it.
    worker_ = std::thread([this, work = replacedWork()] {
        outcome_ = work ? work(installer_, progress_) : installer_.run(&progress_);
        workState_.store(FINISHED, std::memory_order_release);
    });
    scheduleUpdate();
    return true;
}

bool& MoLoadingScene::workAwaited() {
    static bool awaited = false;
    return awaited;
}

void MoLoadingScene::awaitWorkInFirstFrame(bool on) { workAwaited() = on; }

// Narrows the clip from the right and leaves the bar unscaled: a share of 0.25 on a 400 wide gauge
// shows its left 100.
void MoLoadingScene::showGauge(float share) {
    if (!gaugeClip_) return;
    engine::Rect region = gaugeRect_;
    region.size.width = gaugeRect_.size.width * share;
    gaugeClip_->setClippingRegion(region);
}

void MoLoadingScene::update(float) {
    // Frames that follow no clock (a headless run of the game): the first frame waits for
    // the worker, so that every run comes to the title on the same frame and repeats frame
    // for frame.
    if (workAwaited() && workState_.load(std::memory_order_acquire) == WORKING)
        while (workState_.load(std::memory_order_acquire) == WORKING) std::this_thread::yield();
    switch (workState_.load(std::memory_order_acquire)) {
    case WORKING: {
        // A total of 0 shows an empty gauge instead of dividing by zero; 30 of 120 shows a
        // quarter.
        const int total = installer_.total();
        showGauge(total > 0 ? static_cast<float>(progress_.load()) / static_cast<float>(total) : 0.f);
        break;
    }
    case FINISHED:
        // Barely waits, since storing FINISHED is the worker's last statement. Afterwards worker_
        // is no longer joinable, so the destructor skips its own join.
        worker_.join();
        StoryDataInstaller::finish(outcome_);
        workState_ = JOINED;
        break;
    case JOINED:
        if (inputBlockLayer_) inputBlockLayer_->invalidate();
        showGauge(1);
        MoAppUtil::changeScene(PHASE_TITLE, 0.5f, engine::Color3B{0, 0, 0});
        // SWITCHING has no case here, so the scene change is requested once even if further frames
        // arrive.
        workState_ = SWITCHING;
        break;
    default:
        break;
    }
    ++pageCounter_;
    if (pageCounter_ % kPageFrames == 0) {
        if (engine::ui::PageView* view = pages(); view && view->getPageCount() > 0)
            view->scrollToPage((view->getCurrentPageIndex() + 1) % static_cast<int>(view->getPageCount()));
    }
}

void MoLoadingScene::pageViewCallBack(engine::Ref*, int) {
    engine::ui::PageView* view = pages();
    if (!view) return;
    const int count = static_cast<int>(view->getPageCount());
    for (int i = 0; i < count; ++i) {
        auto* button = dynamic_cast<engine::ui::Button*>(layout_->findChildByName(pageButtonName(i)));
        if (!button) continue;
        const bool shown = i == view->getCurrentPageIndex();
        button->setTouchEnabled(!shown);
        button->setBright(!shown);
    }
    // A turn made by hand also restarts the wait, so the new page stays for the full kPageFrames.
    pageCounter_ = 0;
}
