// Feeds arbitrary bytes to a layout loader as its layout file.
#include "core/model/settings_model.h"
#include "core/skin/skin_layout.h"
#include "scratch_dir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// Each input overwrites one of four layout files, which the loader of that kind then reads. The
// scratch folder and the globals pointing at it are set once per process, before the first write,
// and the loaded layouts are shared by successive inputs.
struct Setup {
    Setup()
    {
        std::filesystem::create_directories(m_dir.Path() / "INI_EN");
        g_skinDir = m_dir.Path().string();
        g_englishUi = 1;
    }
    ScratchDir m_dir{"tz608-fuzz-layout"};
};

void WriteLayout(LayoutKind kind, const uint8_t* data, size_t size)
{
    // Truncation drops the previous input's bytes, and the stream closes on return, so the loader
    // finds the whole content on disk.
    std::ofstream out(LayoutFilePath(kind, true), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

// The first byte chooses the layout file, the rest is its content.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    static SkinLayouts layouts;
    // Without a first byte there is no kind to choose, and size - 1 would wrap around.
    if (size == 0)
        return 0;
    const LayoutKind kinds[] = {LayoutKind::Main, LayoutKind::Colour, LayoutKind::Advanced,
                                LayoutKind::Warning};
    // A first byte of 6 gives index 2, the Advanced layout.
    const LayoutKind kind = kinds[data[0] % 4];
    WriteLayout(kind, data + 1, size - 1);
    switch (kind) {
    case LayoutKind::Main:
        LoadMainLayout(layouts);
        break;
    case LayoutKind::Colour:
        LoadColourLayout(layouts);
        break;
    case LayoutKind::Advanced:
        LoadAdvancedLayout(layouts);
        break;
    case LayoutKind::Warning:
        LoadWarningLayout();
        break;
    }
    // Hit-tests each item at its own x and y, whichever kind was loaded; the result is ignored, as
    // only a crash counts.
    for (const LayoutItem& item : layouts.m_mainItems)
        ItemContains(item, item.x, item.y);
    return 0;
}
