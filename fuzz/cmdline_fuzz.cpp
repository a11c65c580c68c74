// Any bytes as a command line: the arguments are the input cut at its zero bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/CommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args;
    std::string current;
    for (std::size_t i = 0; i < size; ++i) {
        // A zero byte ends an argument even when it is empty: a, 0, 0, b gives "a", "" and "b". A
        // zero at the very end adds nothing more.
        if (data[i] == 0) {
            args.push_back(current);
            current.clear();
        } else {
            current.push_back(static_cast<char>(data[i]));
        }
    }
    if (!current.empty()) args.push_back(current);
    const auto result = CommandLine::parse(args);
    if (!result.ok()) CommandLine::errorText(result.error);

    // These pointers borrow from args, which must stay unchanged until the parse below. Both forms
    // of parse must report the same error.
    std::vector<const char*> argv{"mirokan"};
    for (const auto& a : args) argv.push_back(a.c_str());
    const auto again = CommandLine::parse(static_cast<int>(argv.size()), argv.data());
    if (again.error != result.error) std::abort();
    if (result.ok()) CommandLine::usage();
    return 0;
}
