// Window events come from the compositor's IPC socket as JSON.
#include "core/platform/desktop/sway_event.h"

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto event = ParseSwayWindowEvent(text);
    // Every string read is made of the input's bytes or of escapes, never longer than four bytes
    // of output for each byte of input.
    if (event && event->appId.size() + event->windowClass.size() + event->instance.size() +
                         event->change.size() >
                     4 * size)
        std::abort();
    return 0;
}
