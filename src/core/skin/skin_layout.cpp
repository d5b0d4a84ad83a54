/*
 * Reads the skin's layout files into item rectangles, texts and names. Each value goes from
 * ReadLayoutEntry through SplitLayoutValue into fields, which ReadItems and ReadControlRect turn
 * into geometry. Page items land in the caller's SkinLayouts, while function names, control
 * rectangles and the warning items are globals, replaced on each load. Files can be opened and
 * loaded in one step for the current language, or opened as a complete set first and applied with
 * LoadLayouts.
 */
#include "core/skin/skin_layout.h"

#include "core/model/settings_model.h"
#include "core/platform/ini/leading_int.h"

#include <algorithm>
#include <limits>
#include <optional>

std::array<LayoutItem, WARNING_ITEM_COUNT> g_warningItems{};
std::array<std::string, WARNING_ITEM_COUNT> g_warningTexts;
std::array<std::string, FUNCTION_NAME_COUNT> g_functionNames;
std::array<LayoutRect, CONTROL_RECT_COUNT> g_controlRects{};

namespace {

// Callers add in 64 bits and clamp afterwards, because the sum of two file values can exceed 32
// bits.
int32_t ClampToInt32(int64_t value)
{
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

} // namespace

RequiredProfileFile OpenLayoutFile(LayoutKind kind, bool english)
{
    return LoadRequiredProfileFile(LayoutFilePath(kind, english), INI_FILE_MAX_BYTES,
                                   "layout file");
}

namespace {

// Opens the current language's file of that kind and, when it could be read, hands it to load.
template <typename Load> LayoutLoad LoadFromFile(LayoutKind kind, const Load& load)
{
    const RequiredProfileFile file = OpenLayoutFile(kind, g_englishUi != 0);
    // On failure load is not called, so the layouts keep their contents. Once the file is read the
    // result counts as loaded, even if load returns messages about single values.
    if (!file.status)
        return {false, {file.status}};
    return {true, load(file.document)};
}

// Keeps a status that is not success.
void AddFailure(std::vector<Status>& messages, Status status)
{
    if (!status)
        messages.push_back(std::move(status));
}

// Field 0, the name, is not used: "ok,10,20,80,24,Save," gives x 10, y 20, width 80, height 24,
// and ReadItems takes "Save" from field 5.
LayoutItem ItemFromFields(const LayoutFields& fields)
{
    return {ParseLeadingInt(fields[1]), ParseLeadingInt(fields[2]), ParseLeadingInt(fields[3]),
            ParseLeadingInt(fields[4])};
}

// "BUTTONPOS" keys 0 .. count-1 into items and texts.
template <size_t N>
void ReadItems(const ProfileDocument& file, std::array<LayoutItem, N>& items,
               std::array<std::string, N>& texts, std::vector<Status>& messages)
{
    LayoutFields fields;
    for (size_t k = 0; k < N; ++k) {
        // A value with too many commas is reported but still stored, so one bad entry does not
        // stop the rest from loading.
        AddFailure(messages, ReadLayoutEntry(file, "BUTTONPOS", static_cast<int>(k), fields));
        items[k] = ItemFromFields(fields);
        texts[k] = fields[5];
    }
}

LayoutRect ReadControlRect(const ProfileDocument& file, std::string_view section, int key,
                           std::vector<Status>& messages)
{
    LayoutFields fields;
    AddFailure(messages, ReadLayoutEntry(file, section, key, fields));
    return ItemRect(ItemFromFields(fields));
}

} // namespace

bool ItemContains(const LayoutItem& item, int32_t x, int32_t y)
{
    if (item.width <= 0 || item.height <= 0)
        return false;
    const int64_t px = x;
    const int64_t py = y;
    // The right and bottom edges are exclusive: x 10 with width 80 holds 10 to 89. The sums are
    // made in 64 bits so that an item near the top of the 32-bit range does not wrap around.
    return px >= item.x && px < int64_t{item.x} + item.width && py >= item.y &&
           py < int64_t{item.y} + item.height;
}

LayoutRect ItemRect(const LayoutItem& item)
{
    // An item at 10,20 of size 80 by 24 becomes 10,20,90,44. A sum past the 32-bit range stops at
    // its limit, and a negative width gives a right edge left of the left one.
    return {item.x, item.y, ClampToInt32(int64_t{item.x} + item.width),
            ClampToInt32(int64_t{item.y} + item.height)};
}

std::string LayoutFilePath(LayoutKind kind, bool english)
{
    const char* name = "";
    switch (kind) {
    case LayoutKind::Main:
        name = english ? "/INI_EN/skin_main_en.ini" : "/INI_CN/skin_main.ini";
        break;
    case LayoutKind::Colour:
        name = english ? "/INI_EN/skin_color_en.ini" : "/INI_CN/skin_color.ini";
        break;
    case LayoutKind::Advanced:
        name = english ? "/INI_EN/skin_advance_en.ini" : "/INI_CN/skin_advance.ini";
        break;
    case LayoutKind::Warning:
        name = english ? "/INI_EN/LBWarning_en.ini" : "/INI_CN/LBWarning.ini";
        break;
    }
    // The names start with a slash, so g_skinDir is joined as it is.
    return g_skinDir + name;
}

size_t SplitLayoutValue(std::string_view value, LayoutFields& fields)
{
    // ReadItems and LoadMainLayout reuse one LayoutFields for many keys; without clearing, a short
    // value would keep fields of the key before it.
    for (std::string& field : fields)
        field.clear();
    const size_t commas = static_cast<size_t>(std::count(value.begin(), value.end(), ','));
    // Lets a plain name without any comma come through, as LoadMainLayout takes field 0 for
    // function names. The loop below would leave it empty, since no comma closes it.
    if (commas == 0) {
        fields[0] = value;
        return 0;
    }
    size_t start = 0;
    // "a,1,2" has two commas: fields 0 and 1 become "a" and "1", and the unclosed "2" is dropped.
    // With more than six commas, field 6 takes the whole rest, commas included.
    for (size_t i = 0; i < 6; ++i) {
        const size_t comma = value.find(',', start);
        if (comma == std::string_view::npos)
            return commas; // this field and the ones after it are not closed: empty
        fields[i] = value.substr(start, comma - start);
        start = comma + 1;
    }
    fields[6] = value.substr(start);
    return commas;
}

Status ReadLayoutEntry(const ProfileDocument& file, std::string_view section, int key,
                       LayoutFields& fields)
{
    // Reading stops at the length limit, so commas beyond it are neither split nor counted.
    const std::string value = file.Get(section, std::to_string(key), "", LAYOUT_VALUE_MAX + 1);
    if (SplitLayoutValue(value, fields) > 6)
        return {MessageId::LayoutValueBad};
    return {};
}

// The overloads without a document choose the language from g_englishUi and pass the document read
// to the overload of the same name that takes one.
LayoutLoad LoadMainLayout(SkinLayouts& layouts)
{
    return LoadFromFile(LayoutKind::Main,
                        [&](const auto& file) { return LoadMainLayout(file, layouts); });
}

LayoutLoad LoadColourLayout(SkinLayouts& layouts)
{
    return LoadFromFile(LayoutKind::Colour,
                        [&](const auto& file) { return LoadColourLayout(file, layouts); });
}

LayoutLoad LoadAdvancedLayout(SkinLayouts& layouts)
{
    return LoadFromFile(LayoutKind::Advanced,
                        [&](const auto& file) { return LoadAdvancedLayout(file, layouts); });
}

LayoutLoad LoadWarningLayout()
{
    return LoadFromFile(LayoutKind::Warning,
                        [](const auto& file) { return LoadWarningLayout(file); });
}

std::vector<Status> LoadMainLayout(const ProfileDocument& file, SkinLayouts& layouts)
{
    std::vector<Status> messages;
    ReadItems(file, layouts.m_mainItems, layouts.m_mainTexts, messages);
    LayoutFields fields;
    // Starts at 1, so element 0 is left alone. A missing key stores an empty name, which keeps
    // names of the language loaded before from staying behind.
    for (int code = 1; code < FUNCTION_NAME_COUNT; ++code) {
        AddFailure(messages, ReadLayoutEntry(file, "FUN_STRING", code, fields));
        g_functionNames[code] = fields[0];
    }
    return messages;
}

std::vector<Status> LoadColourLayout(const ProfileDocument& file, SkinLayouts& layouts)
{
    std::vector<Status> messages;
    ReadItems(file, layouts.m_colourItems, layouts.m_colourTexts, messages);
    return messages;
}

std::vector<Status> LoadAdvancedLayout(const ProfileDocument& file, SkinLayouts& layouts)
{
    std::vector<Status> messages;
    ReadItems(file, layouts.m_advancedItems, layouts.m_advancedTexts, messages);
    // The position in g_controlRects is the control's identity; it follows neither the section nor
    // the key number, so the order of these four must stay.
    g_controlRects[0] = ReadControlRect(file, "EDIT", 3, messages);
    g_controlRects[1] = ReadControlRect(file, "EDIT", 4, messages);
    g_controlRects[2] = ReadControlRect(file, "MACRODISPLAY", 1, messages);
    g_controlRects[3] = ReadControlRect(file, "MACRODISPLAY", 2, messages);
    return messages;
}

std::vector<Status> LoadWarningLayout(const ProfileDocument& file)
{
    std::vector<Status> messages;
    ReadItems(file, g_warningItems, g_warningTexts, messages);
    return messages;
}

// All or nothing: the first unreadable file ends the reading, and as no layout is touched here, a
// caller can check the status before replacing anything.
LayoutFilesRead OpenLayoutFiles(bool english)
{
    std::vector<ProfileDocument> read;
    for (LayoutKind kind :
         {LayoutKind::Main, LayoutKind::Colour, LayoutKind::Advanced, LayoutKind::Warning}) {
        RequiredProfileFile file = OpenLayoutFile(kind, english);
        if (!file.status)
            return {std::nullopt, std::move(file.status)};
        read.push_back(std::move(file.document));
    }
    return {
        LayoutFiles{std::move(read[0]), std::move(read[1]), std::move(read[2]), std::move(read[3])},
        {}};
}

std::vector<Status> LoadLayouts(const LayoutFiles& files, SkinLayouts& layouts)
{
    std::vector<Status> messages = LoadMainLayout(files.main, layouts);
    // The braced list runs its three loaders from left to right before the first pass of the loop,
    // so the messages come in the order main, colour, advanced, warning.
    for (std::vector<Status> more :
         {LoadColourLayout(files.colour, layouts), LoadAdvancedLayout(files.advanced, layouts),
          LoadWarningLayout(files.warning)})
        messages.insert(messages.end(), more.begin(), more.end());
    return messages;
}
