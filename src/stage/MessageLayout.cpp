/*
 * Walks a line's bytes character by character, handing each one's position to a callback that
 * draws or measures it.
 */
#include "stage/MessageLayout.h"

#include <algorithm>

int MessageLayout::placeLine(const std::uint8_t* bytes, int count, int columns, int x,
                             const std::function<float(int pos, int length, int x)>& place) {
    for (int p = 0; p < count;) {
        const int length = p + 1 < count && isLeadByte(bytes[p]) ? 2 : 1;
        if (p < columns) {
            const float width = place(p, length, x);
            // From x 100, a width of 20.5 leads to 121 after a single-byte character, 120 after a
            // double-byte one.
            x = static_cast<int>(static_cast<float>(x) + width) + (length == 1 ? 1 : 0);
        }
        p += length;
    }
    return x;
}
