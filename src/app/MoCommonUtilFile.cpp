// Text files read as lines and as comma-separated rows.
#include "app/MoCommonUtil.h"

#include "engine/io/FileUtils.h"

std::vector<std::string> MoCommonUtil::loadTxt(const std::string& path) {
    std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    // Taken as a C string, as the lines have always been.
    if (auto zero = text.find('\0'); zero != std::string::npos) text.resize(zero);
    return splitString(text, "\n", 0);
}

std::vector<std::vector<std::string>> MoCommonUtil::loadCsv(const std::string& path) {
    std::vector<std::vector<std::string>> rows;
    for (const auto& line : loadTxt(path)) rows.push_back(splitString(line, ",", 0));
    return rows;
}
