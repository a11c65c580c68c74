// Any bytes as a zipped text page (the agreement and inquiry dialogs' texts):
// read as the page's text, then laid out in a scroll view as the dialogs show
// it. The view is as tall as its lines, and no line is wider than its run.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzEnvironment.h"
#include "app/MoAppUtil.h"
#include "app/MoCommonUtil.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/nodes/Label.h"
#include "engine/ui/ScrollView.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto& environment = fuzzing::FuzzEnvironment::get();
    environment.resetData();
    const std::string path = (std::filesystem::path(environment.dataFolder()) / "page.zip").string();
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    const std::string text = MoAppUtil::readTextPage(path, true);
    if (text.find('\0') != std::string::npos) std::abort();  // a page ends at its first zero byte
    const auto lines = MoCommonUtil::splitString(text, "\n", MoAppUtil::kTextRunLength);

    engine::ui::ScrollView* view = engine::ui::ScrollView::create(engine::Size(600, 400));
    view->retain();
    MoAppUtil::setTextScrollView(view, path, true);
    if (view->getInnerContainerSize().height + 0.5f < static_cast<float>(lines.size()) * MoAppUtil::kTextLinePitch)
        std::abort();
    std::size_t labels = 0;
    for (engine::Node* child : view->getInnerContainer()->getChildren()) {
        auto* label = dynamic_cast<engine::Label*>(child);
        if (!label) continue;
        ++labels;
        if (MoCommonUtil::utf8Strlen(label->getString()) > static_cast<int>(MoAppUtil::kTextRunLength)) std::abort();
    }
    if (labels > lines.size()) std::abort();
    view->release();
    engine::AutoreleasePool::drain();
    return 0;
}
