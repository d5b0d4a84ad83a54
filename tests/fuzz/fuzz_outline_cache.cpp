// The kept outline of the main window is a file in the user's cache folder: anything may be there.
#include "core/skin/outline_cache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The mask of the seed file.
    const MaskFile mask{"/skins/main_mask.jpg",
                        FileIdentity{2049, 131, 13569, {1700000000, 5}, {1700000001, 7}}};
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<Outline> outline = ParseOutlineCache(text, mask);
    if (!outline)
        return 0;
    // What is taken lies inside the window, in rows; written again it reads the same.
    for (size_t i = 0; i < outline->rects.size(); ++i) {
        const LayoutItem& r = outline->rects[i];
        if (r.width < 1 || r.height < 1 || r.x < 0 || r.y < 0 || r.x + r.width > outline->width ||
            r.y + r.height > outline->height)
            std::abort();
        if (i > 0 && r.y < outline->rects[i - 1].y)
            std::abort();
    }
    const std::optional<Outline> again =
        ParseOutlineCache(FormatOutlineCache(mask, *outline), mask);
    if (!again || again->rects != outline->rects || again->width != outline->width ||
        again->height != outline->height)
        std::abort();
    return 0;
}
