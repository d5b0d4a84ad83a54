// The build's skin for the painting and pointer benchmarks: the painter is pointed at it, the
// settings are the reset values and the three page layouts are loaded.
#pragma once

#include "core/model/settings_model.h"
#include "core/skin/skin_layout.h"
#include "gui/skin/language_fonts.h"

#include <cstdio>

inline bool UseShippedSkin(SkinLayouts& layouts, const char* program)
{
    g_skinDir = std::string(TZ608_OUTPUT_DIR) + "/skins";
    g_englishUi = 1;
    g_curConfig = 1;
    CreateLanguageFonts();
    ApplyDefaultSettings();
    if (LoadMainLayout(layouts) && LoadColourLayout(layouts) && LoadAdvancedLayout(layouts))
        return true;
    std::fprintf(stderr, "%s: no shipped skin in %s\n", program, g_skinDir.c_str());
    return false;
}
