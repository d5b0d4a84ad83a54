// Feeds arbitrary bytes to the four layout loaders as each of the layout files.
#include "app/settings_model.h"
#include "platform/message_box.h"
#include "ui/interaction/skin_layout.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

struct Setup {
    Setup()
    {
        const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                          ("tz608-fuzz-layout-" + std::to_string(getpid()));
        std::filesystem::create_directories(dir / "INI_EN");
        g_skinDir = dir.string();
        g_englishUi = 1;
        SetMessageBoxHandler([](const std::string&) {});
    }
};

void WriteLayout(LayoutKind kind, const uint8_t* data, size_t size)
{
    std::ofstream out(LayoutFilePath(kind, true), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Setup setup;
    static SkinLayouts layouts;
    for (LayoutKind kind :
         {LayoutKind::Main, LayoutKind::Colour, LayoutKind::Advanced, LayoutKind::Warning})
        WriteLayout(kind, data, size);
    LoadMainLayout(layouts);
    LoadColourLayout(layouts);
    LoadAdvancedLayout(layouts);
    LoadWarningLayout();
    for (const LayoutItem& item : layouts.m_mainItems)
        ItemContains(item, item.x, item.y);
    return 0;
}
