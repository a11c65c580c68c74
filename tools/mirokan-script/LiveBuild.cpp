/*
 * Assembles a chapter's source and, if that succeeds, checks it: assembly errors are formatted
 * into the result and end the build there, while the checker's diagnostics are added as findings
 * beside bytes that are already in place.
 */
#include "mirokan-script/LiveBuild.h"

#include "mirokan-script/Assembler.h"
#include "mirokan-script/Checker.h"
#include "mirokan-script/MessageScreen.h"

namespace mirokan_script {

ChapterBuild buildChapter(const std::string& source, const std::string& fileName, int story,
                          const std::string& resourceRoot) {
    ChapterBuild build;
    AssembleResult assembled = assemble(source, fileName);
    if (!assembled.ok()) {
        for (const Diagnostic& d : assembled.errors) build.errors.push_back(d.format());
        return build;
    }
    build.assembled = true;
    build.bytes.assign(assembled.bytes.begin(), assembled.bytes.end());
    const MessageScreen screen = MessageScreen::load(resourceRoot);
    CheckOptions options;
    options.assetsDir = resourceRoot;
    options.story = story;
    // Without a measurable window the checker gets a null screen; `screen` stays alive until
    // checkSource has returned.
    options.screen = screen.ok() ? &screen : nullptr;
    for (const Diagnostic& d : checkSource(source, fileName, options)) build.findings.push_back(d.format());
    return build;
}

}  // namespace mirokan_script
