// Skin layout files: every control of the skinned windows is a numbered rectangle with a text,
// read from an INI file per page and language under g_skinDir. The item number is the control's
// identity for the pointer handlers and the painter.
//
// A value is "name,x,y,width,height,text," — fields closed by commas. Numbers are read from the
// start of their field (blanks, sign, digits); texts are taken as they stand, blanks included.
#pragma once

#include "core/model/settings_limits.h"
#include "core/platform/diag/status.h"
#include "core/platform/ini/profile_document.h"
#include "core/platform/ini/profile_file.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr int MAIN_ITEM_COUNT = 124;
constexpr int COLOUR_ITEM_COUNT = 13;
constexpr int ADVANCED_ITEM_COUNT = 52;
constexpr int WARNING_ITEM_COUNT = 3;
constexpr int FUNCTION_NAME_COUNT = MAX_FUNCTION_CODE + 1; // element 0 stays empty
constexpr int CONTROL_RECT_COUNT = 4;

// The longest value read, in characters; the rest of a longer value is ignored.
constexpr size_t LAYOUT_VALUE_MAX = 259;

// An item in window pixels. It covers x .. x + width - 1 and y .. y + height - 1.
struct LayoutItem {
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = 0;
    int32_t height = 0;

    bool operator==(const LayoutItem&) const = default;
};

// A rectangle with exclusive right and bottom edges.
struct LayoutRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

// True when the point lies inside the item; an item without positive width and height holds
// no point. Safe for any coordinates a file can hold.
bool ItemContains(const LayoutItem& item, int32_t x, int32_t y);
LayoutRect ItemRect(const LayoutItem& item);

// The three page layouts, held by the main dialog.
struct SkinLayouts {
    std::array<LayoutItem, MAIN_ITEM_COUNT> m_mainItems{};
    std::array<std::string, MAIN_ITEM_COUNT> m_mainTexts;
    std::array<LayoutItem, COLOUR_ITEM_COUNT> m_colourItems{};
    std::array<std::string, COLOUR_ITEM_COUNT> m_colourTexts;
    std::array<LayoutItem, ADVANCED_ITEM_COUNT> m_advancedItems{};
    std::array<std::string, ADVANCED_ITEM_COUNT> m_advancedTexts;
};

extern std::array<LayoutItem, WARNING_ITEM_COUNT> g_warningItems;
extern std::array<std::string, WARNING_ITEM_COUNT> g_warningTexts;
extern std::array<std::string, FUNCTION_NAME_COUNT> g_functionNames;
// The advanced page's child controls: repeat-count box, macro-name box, macro list, event list.
extern std::array<LayoutRect, CONTROL_RECT_COUNT> g_controlRects;

enum class LayoutKind { Main, Colour, Advanced, Warning };

// g_skinDir followed by the layout file of that kind for the language (English or Chinese).
std::string LayoutFilePath(LayoutKind kind, bool english);

// Reads a layout file of a language, or says why it could not.
RequiredProfileFile OpenLayoutFile(LayoutKind kind, bool english);

using LayoutFields = std::array<std::string, 7>;

// Splits one value into its fields: fields[0..5] are the texts closed by the first six commas,
// fields[6] whatever follows the sixth. A value without commas is all fields[0]; a field that no
// comma closes is empty. Returns the number of commas.
size_t SplitLayoutValue(std::string_view value, LayoutFields& fields);

// Reads key `key` of `section` and splits it. A missing key gives empty fields. A value with more
// than six commas is still split, and the answer is the status "加载ini错误！" for it.
Status ReadLayoutEntry(const ProfileDocument& file, std::string_view section, int key,
                       LayoutFields& fields);

// What a loader did: whether the file was read, and what the user is to be told, in order: a
// "加载ini错误！" for each value with more than six commas, or why the file could not be read.
struct LayoutLoad {
    bool loaded = false;
    std::vector<Status> messages;

    explicit operator bool() const { return loaded; }
};

// The loaders read the file of the current language (g_englishUi) and overwrite every entry they
// read. A missing file reads nothing and is not loaded, with the message "找不到配置文件"; the
// caller then ends the application. So is a file that cannot be read or is larger than
// INI_FILE_MAX_BYTES, with a message that names it.
LayoutLoad LoadMainLayout(SkinLayouts& layouts);     // main items and texts, g_functionNames
LayoutLoad LoadColourLayout(SkinLayouts& layouts);   // colour items and texts
LayoutLoad LoadAdvancedLayout(SkinLayouts& layouts); // advanced items and texts, g_controlRects
LayoutLoad LoadWarningLayout();                      // g_warningItems, g_warningTexts

// The same from a layout file read already; the answer is a "加载ini错误！" for each value with
// more than six commas.
std::vector<Status> LoadMainLayout(const ProfileDocument& file, SkinLayouts& layouts);
std::vector<Status> LoadColourLayout(const ProfileDocument& file, SkinLayouts& layouts);
std::vector<Status> LoadAdvancedLayout(const ProfileDocument& file, SkinLayouts& layouts);
std::vector<Status> LoadWarningLayout(const ProfileDocument& file);

// The four layout files of a language, read.
struct LayoutFiles {
    ProfileDocument main;
    ProfileDocument colour;
    ProfileDocument advanced;
    ProfileDocument warning;
};

// All four layout files of a language, read; or, from the first that cannot be read, nothing and
// the loaders' message.
struct LayoutFilesRead {
    std::optional<LayoutFiles> files;
    Status status;
};
LayoutFilesRead OpenLayoutFiles(bool english);

// Every layout from the files: the loaders' work without a file to miss. The answer is a
// "加载ini错误！" for each value with more than six commas.
std::vector<Status> LoadLayouts(const LayoutFiles& files, SkinLayouts& layouts);
