/*
 * Picks a likely intended name by computing an edit distance from the word to each candidate and
 * keeping the smallest one within a limit that grows with the word's length. The distance counts
 * bytes, so a non-ASCII letter can cost several edits. The message function only wraps the name
 * found.
 */
#include "mirokan-script/Suggest.h"

#include <algorithm>
#include <cctype>

namespace mirokan_script {

namespace {

char fold(char c, bool ignoreCase) {
    // toupper is undefined for negative values, which a plain char may hold.
    return ignoreCase ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
}

// Edits between two words, an adjacent swap counting one.
std::size_t distance(std::string_view a, std::string_view b, bool ignoreCase) {
    const std::size_t n = a.size(), m = b.size();
    // d[i][j] is the number of edits between the first i bytes of a and the first j of b.
    std::vector<std::vector<std::size_t>> d(n + 1, std::vector<std::size_t>(m + 1));
    for (std::size_t i = 0; i <= n; ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= m; ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= n; ++i) {
        for (std::size_t j = 1; j <= m; ++j) {
            const bool same = fold(a[i - 1], ignoreCase) == fold(b[j - 1], ignoreCase);
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (same ? 0 : 1)});
            // Without this case "form" and "from" would be two changes apart instead of one.
            if (i > 1 && j > 1 && fold(a[i - 1], ignoreCase) == fold(b[j - 2], ignoreCase) &&
                fold(a[i - 2], ignoreCase) == fold(b[j - 1], ignoreCase))
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[n][m];
}

}  // namespace

std::string closestName(std::string_view word, const std::vector<std::string_view>& candidates, bool ignoreCase) {
    // A word of one or two letters is too short to tell a slip from another name.
    if (word.size() < 3) return "";
    const std::size_t allowed = std::max<std::size_t>(1, word.size() / 3);
    std::string_view best;
    // Starting one above the limit makes the comparison below reject anything too far: a
    // six-letter word allows 2, so 3 is refused. Being strict, it also keeps the earlier candidate
    // on a tie.
    std::size_t bestDistance = allowed + 1;
    for (std::string_view candidate : candidates) {
        if (candidate.empty()) continue;
        const std::size_t d = distance(word, candidate, ignoreCase);
        if (d < bestDistance) {
            best = candidate;
            bestDistance = d;
        }
    }
    return std::string(best);
}

std::string didYouMean(std::string_view word, const std::vector<std::string_view>& candidates, bool ignoreCase) {
    const std::string name = closestName(word, candidates, ignoreCase);
    return name.empty() ? "" : "; did you mean '" + name + "'?";
}

}  // namespace mirokan_script
