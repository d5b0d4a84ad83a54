// Frames come from the other end of a virtual mouse connection. The input is cut into chunks
// as a socket might deliver it; the frames must not depend on where the cuts fall.
#include "core/platform/hid/hid_descriptor.h"
#include "core/platform/hid/wire/virtual_wire.h"

#include <cstdlib>

namespace {

std::vector<VirtualFrame> Decode(const uint8_t* data, size_t size, size_t chunk)
{
    VirtualFrameDecoder decoder;
    std::vector<VirtualFrame> frames;
    VirtualFrame frame;
    for (size_t pos = 0; pos < size; pos += chunk) {
        decoder.Feed(data + pos, std::min(chunk, size - pos));
        while (decoder.Next(frame) == VirtualFrameDecoder::FRAME)
            frames.push_back(frame);
    }
    return frames;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    size_t chunk = data[0] % 7 + 1;
    auto whole = Decode(data + 1, size - 1, size);
    auto pieces = Decode(data + 1, size - 1, chunk);
    if (whole.size() != pieces.size())
        std::abort();
    for (size_t i = 0; i < whole.size(); ++i) {
        if (whole[i].type != pieces[i].type || whole[i].body != pieces[i].body)
            std::abort();
        // What the host does with a hello.
        if (auto hello = DecodeHello(whole[i]))
            ParseHidDescriptor(hello->descriptor.data(), hello->descriptor.size());
    }
    return 0;
}
