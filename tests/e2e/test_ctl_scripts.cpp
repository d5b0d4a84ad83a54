// tz608ctl as scripts use it, as a real process against real config.ini and macro files in a
// portable folder: values by name, get, the JSON output read back by set, profiles through
// standard input and output, the version, and the bash completion.
#include "ctl_process.h"
#include "prepared_profile.h"
#include "sim_process.h"
#include "test_support.h"

#include "core/macro/macro_file.h"
#include "core/model/macro_model.h"
#include "core/platform/files/text_chars.h"
#include "core/platform/ini/profile_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// A JSON value as far as the tests read one: numbers, strings and objects (keys in order).
struct Json {
    // Null is the default kind, so a "null" in the text needs no assignment, and a failed read
    // leaves a value that has no members. A Bool keeps its value in number, as 1 or 0.
    enum Kind { Null, Bool, Number, String, Object, Array } kind = Null;
    double number = 0;
    std::string text;
    std::vector<std::pair<std::string, Json>> members;
    std::vector<Json> items;

    // Searches in the order read and gives the first match. The pointer points into members, so it
    // lasts only as long as this value; a value that is not an object has no members and gives
    // nullptr for any key.
    const Json* Get(const std::string& key) const
    {
        for (const auto& [name, value] : members)
            if (name == key)
                return &value;
        return nullptr;
    }
};

// A strict reader of one JSON document; nothing when it is not well-formed.
class JsonReader {
public:
    static std::optional<Json> Read(const std::string& text)
    {
        JsonReader reader(text);
        Json value;
        if (!reader.Value(value))
            return std::nullopt;
        // Blanks after the value, such as the newline that ends a program's output, are allowed;
        // anything else left over, such as a second value or a message, makes the document
        // invalid.
        reader.Blanks();
        if (reader.m_at != text.size())
            return std::nullopt;
        return value;
    }

private:
    explicit JsonReader(const std::string& text) : m_text(text) {}

    void Blanks()
    {
        while (m_at < m_text.size() &&
               std::string_view(" \t\r\n").find(m_text[m_at]) != std::string_view::npos)
            ++m_at;
    }
    // Skips blanks before looking, so the callers need no Blanks of their own between tokens. When
    // the character is not c the blanks stay skipped but the character is left for the next
    // attempt.
    bool Take(char c)
    {
        Blanks();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return false;
    }
    // Matches at the current place without skipping blanks, which StringBody needs: the two halves
    // of a surrogate pair must touch. The place moves only on a full match, so Value can try one
    // word after another.
    bool Word(const char* word)
    {
        const std::string_view w(word);
        if (m_text.compare(m_at, w.size(), w) != 0)
            return false;
        m_at += w.size();
        return true;
    }
    // The length is checked once for all four digits, so the loop can index without checking. Both
    // cases of a to f count, and "00e9" gives 0xE9.
    bool Hex4(uint32_t& value)
    {
        if (m_at + 4 > m_text.size())
            return false;
        value = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = m_text[m_at++];
            const int digit = c >= '0' && c <= '9'   ? c - '0'
                              : c >= 'a' && c <= 'f' ? c - 'a' + 10
                              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return false;
            value = value * 16 + static_cast<uint32_t>(digit);
        }
        return true;
    }
    // Starts after the opening quote and ends after the closing one. Text that runs out first is
    // an error, and bytes from 0x20 up other than the quote and the backslash are copied as they
    // are, so raw UTF-8 comes through byte by byte.
    bool StringBody(std::string& out)
    {
        while (m_at < m_text.size()) {
            // Unsigned, because the bytes of a UTF-8 sequence are above 0x7F: as a signed char
            // they would be negative and fail the control character check below.
            const unsigned char c = static_cast<unsigned char>(m_text[m_at++]);
            if (c == '"')
                return true;
            if (c < 0x20)
                return false; // control characters must be escaped
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (m_at >= m_text.size())
                return false;
            const char e = m_text[m_at++];
            // The two strings run in parallel: the place of the escape letter in the first is the
            // place of its meaning in the second. For "\n" the letter n is at 5, and meant[5] is
            // the line feed. An entry added to one needs its partner in the other.
            const std::string_view simple = "\"\\/bfnrt";
            const std::string_view meant = "\"\\/\b\f\n\r\t";
            if (const size_t k = simple.find(e); k != std::string_view::npos) {
                out += meant[k];
            } else if (e == 'u') {
                uint32_t unit = 0;
                if (!Hex4(unit))
                    return false;
                if (unit >= 0xD800 && unit < 0xDC00) {
                    uint32_t low = 0;
                    if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low > 0xDFFF)
                        return false;
                    unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
                    // A low unit with no high one before it stands for no character.
                    return false;
                }
                AppendUtf8(out, unit);
            } else {
                return false;
            }
        }
        return false;
    }
    // Recursive descent: the first character that is not blank chooses the kind, and objects and
    // arrays call this again for their parts. The value passed in must be fresh, since members,
    // items and text are appended to it.
    bool Value(Json& value)
    {
        Blanks();
        if (m_at >= m_text.size())
            return false;
        const char c = m_text[m_at];
        if (c == '"') {
            ++m_at;
            value.kind = Json::String;
            return StringBody(value.text);
        }
        if (c == '{') {
            ++m_at;
            value.kind = Json::Object;
            // The empty object is taken here, so the loop can demand a member each time round.
            // That also refuses a comma before the closing brace, because a quote must follow each
            // comma.
            if (Take('}'))
                return true;
            do {
                std::string key;
                Json member;
                // The order of the calls is the grammar: each one moves the place on for the next,
                // and the first that fails ends the whole read.
                if (!Take('"') || !StringBody(key) || !Take(':') || !Value(member))
                    return false;
                value.members.emplace_back(std::move(key), std::move(member));
            } while (Take(','));
            return Take('}');
        }
        if (c == '[') {
            ++m_at;
            value.kind = Json::Array;
            // As with objects, the empty array is settled before the loop, which then needs an
            // item after each comma.
            if (Take(']'))
                return true;
            do {
                Json item;
                if (!Value(item))
                    return false;
                value.items.push_back(std::move(item));
            } while (Take(','));
            return Take(']');
        }
        if (Word("true") || Word("false")) {
            value.kind = Json::Bool;
            // Both words end in "e", so the letter before it decides: "u" in true, "s" in false.
            // One of the words has just been matched, so the two places looked back at exist.
            value.number = m_text[m_at - 1] == 'e' && m_text[m_at - 2] == 'u' ? 1 : 0;
            return true;
        }
        if (Word("null"))
            return true;
        // Only whole numbers with an optional minus are read. In "1.5" the reading stops at the
        // point, and the rest then fails in the caller, which expects a comma, a closing bracket
        // or the end.
        const size_t start = m_at;
        if (m_at < m_text.size() && m_text[m_at] == '-')
            ++m_at;
        while (m_at < m_text.size() && m_text[m_at] >= '0' && m_text[m_at] <= '9')
            ++m_at;
        if (m_at == start)
            return false;
        value.kind = Json::Number;
        value.number = std::stod(m_text.substr(start, m_at - start));
        return true;
    }

    // A reference, not a copy: the reader is built and used up inside Read, while the caller's
    // text is still alive.
    const std::string& m_text;
    size_t m_at = 0;
};

// Profile 2 is current and the interface is English. UseLanguage looks for "VER_SEL=1" in this
// text, so that entry must stay, and stay the first match.
const std::string PREPARED_CONFIG = "[Init]\r\nCurConfig=2\r\nVER_SEL=1\r\n"
                                    "[Config1]\r\nK0=1\r\nDPI_LEVEL=0\r\n" +
                                    PREPARED_PROFILE_2;

class CtlScripts : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each test has its own temporary folder and starts from the prepared configuration, so no
        // test sees what another one stored.
        m_folder = std::make_unique<CtlFolder>(m_temp.Path());
        WriteWholeFile(m_folder->Config(), PREPARED_CONFIG);
    }

    std::string Value(const char* section, const char* key) const
    {
        // Reads the file itself instead of asking tz608ctl, so a mistake shared by its set and get
        // could not hide a wrong value.
        return GetProfileString(m_folder->Config(), section, key, "", 16);
    }

    // The interface in English (VER_SEL=1) or Chinese (0).
    void UseLanguage(bool english)
    {
        // Starts again from the prepared text, not from the file, so calling this also undoes
        // whatever earlier cases stored. Old and new text are both 9 characters long.
        std::string config = PREPARED_CONFIG;
        config.replace(config.find("VER_SEL=1"), 9, english ? "VER_SEL=1" : "VER_SEL=0");
        WriteWholeFile(m_folder->Config(), config);
    }

    // The user macros of a language's macro file: one empty macro per name.
    void WriteMacros(bool english, const std::vector<std::u16string>& names)
    {
        {
            std::lock_guard lock(g_macroMutex);
            // The place in the list decides the number by which a button refers to the macro: the
            // first is 41, the second 42. Each entry is cleared first so that nothing of an
            // earlier list stays in it.
            for (size_t i = 0; i < names.size(); ++i) {
                g_macros[i] = {};
                SetMacroName(g_macros[i], names[i]);
            }
        }
        // The macro table belongs to the test process; tz608ctl, a process of its own, sees only
        // the file written from it.
        g_macroCount = static_cast<int16_t>(names.size());
        ASSERT_TRUE(WriteMacroFile(
            (m_folder->AppDir() / (english ? "Macro_EN.dat" : "Macro_CN.dat")).string()));
    }

    // show --json of a profile, read.
    Json Shown(const std::string& profile) const
    {
        // The failures here are EXPECT, since a function that returns a value cannot use ASSERT.
        // Output that is no JSON gives an empty value, so the caller's comparisons run on and find
        // no settings.
        const auto shown = m_folder->Run({"show", profile, "--json"});
        EXPECT_EQ(shown.status, 0) << shown.output;
        const auto json = JsonReader::Read(shown.output);
        EXPECT_TRUE(json) << "not JSON: " << shown.output;
        return json.value_or(Json{});
    }

    // The settings of a shown profile: its top-level numbers.
    static std::map<std::string, int> Numbers(const Json& shown)
    {
        // Objects such as "profile" and "names" are passed over, and with them the profile's own
        // number, which is not a setting. The map sorts by key, so two profiles compare equal
        // whatever order their settings were printed in.
        std::map<std::string, int> numbers;
        for (const auto& [key, value] : shown.members)
            if (value.kind == Json::Number)
                numbers[key] = static_cast<int>(value.number);
        return numbers;
    }

    // Declared before m_folder and so destroyed after it: the temporary directory outlives the
    // folder object that was given its path.
    TempDir m_temp;
    std::unique_ptr<CtlFolder> m_folder;
};

} // namespace

TEST_F(CtlScripts, SetTakesTheNamesTheWindowShowsInItsLanguageOrEnglish)
{
    struct Case {
        bool english;
        const char* argument;
        const char* key;
        const char* stored;
    };
    // What is stored is a number, not the text given: a DPI of 200 is step 0 and 4800 is step 11,
    // and 125 Hz is rate 0. A number in the key's own range is taken as it is, so DPI_SET0=7
    // stores 7, while 1600 is past 11 and is found as a name. Case and outer blanks do not matter,
    // and English names work in the Chinese interface too.
    const Case cases[] = {
        {true, "K1=Volume Up", "K1", "24"},
        {true, "K1=  volume UP ", "K1", "24"},
        {true, "K2=back", "K2", "4"},
        {true, "k3=Play/Pause", "K3", "29"},
        {true, "K5=Select All", "K5", "35"},
        {true, "K3=Say \"hi\"", "K3", "42"},
        {true, "K3=größer", "K3", "41"},
        {true, "DPI_SET0=1600", "DPI_SET0", "6"},
        {true, "DPI_SET3=4800", "DPI_SET3", "11"},
        {true, "USB_SPEED=1000", "USB_SPEED", "3"},
        {true, "USB_SPEED=125", "USB_SPEED", "0"},
        {true, "LED_STATUS=steady", "LED_STATUS", "2"},
        {true, "WHEEL_STATUS=REVERSE", "WHEEL_STATUS", "1"},
        {true, "K1=24", "K1", "24"},
        {true, "DPI_SET0=7", "DPI_SET0", "7"},
        {false, "K1=音量加", "K1", "24"},
        {false, "K1=Volume Up", "K1", "24"},
        {false, "K2=后退", "K2", "4"},
        {false, "K3=宏一", "K3", "41"},
        {false, "LED_STATUS=常亮", "LED_STATUS", "2"},
        {false, "LED_STATUS=off", "LED_STATUS", "3"},
        {false, "WHEEL_STATUS=反向", "WHEEL_STATUS", "1"},
        {false, "USB_SPEED=250", "USB_SPEED", "1"},
        {false, "DPI_SET1=200", "DPI_SET1", "0"},
    };
    // Both macro files exist for the whole test; switching the language chooses which one applies.
    // By their places "größer" is 41 and "Say \"hi\"" is 42, and 41 is "宏一" in Chinese.
    WriteMacros(true, {u"größer", u"Say \"hi\""});
    WriteMacros(false, {u"宏一"});
    for (const Case& c : cases) {
        UseLanguage(c.english);
        const auto result = m_folder->Run({"set", "2", c.argument});
        ASSERT_EQ(result.status, 0) << c.argument << "\n" << result.output;
        // A successful set prints nothing, so a script has no output to discard.
        EXPECT_EQ(result.output, "") << c.argument;
        EXPECT_EQ(Value("Config2", c.key), c.stored) << c.argument;
    }
}

TEST_F(CtlScripts, AnUnknownOrSharedNameIsRefusedInOneLineThatListsTheNames)
{
    struct Case {
        bool english;
        const char* argument;
        std::vector<const char*> says;
    };
    // "Copy" is ambiguous because the second user macro, 42, has the name of the built-in function
    // 31. A number that is neither in range nor a known name, such as a DPI of 1500, gets the
    // range message; other text gets the list of names.
    const Case cases[] = {
        {true,
         "K1=Volume Upp",
         {"K1 needs a number 0..54 or a function's name (\"Left Click\", ", "\"Volume Up\"",
          "\"Twice\"", "not \"Volume Upp\""}},
        {true, "K1=User Macros", {"or a function's name"}}, // a group, not a function
        {true, "K1=Disabled", {"or a function's name"}},    // never offered by the menu
        {true, "K1=音量加", {"or a function's name"}},      // Chinese only in Chinese
        {true, "K1=Copy", {"K1: \"Copy\" names more than one value (31, 42)", "give the number"}},
        {true,
         "LED_STATUS=Rainbow",
         {"LED_STATUS needs a number 0..3 or an LED mode (\"Breathing\", \"Flashing\", "
          "\"Steady\", \"Off\"), not \"Rainbow\""}},
        {true, "DPI_SET0=1500", {"DPI_SET0=1500 is outside 0..11"}},
        {true,
         "DPI_SET0=dpi",
         {"DPI_SET0 needs a number 0..11 or a DPI", "not \"dpi\"", "\"200\", \"400\"", "\"4800\""}},
        {true, "USB_SPEED=999", {"USB_SPEED=999 is outside 0..3"}},
        {true, "USB_SPEED=fast", {"report rate in Hz", "\"125\", \"250\", \"500\", \"1000\""}},
        {true, "FIRE_TIME=fast", {"FIRE_TIME needs a number 0..300, not \"fast\""}},
        {true, "K1=", {"K1 needs a number 0..54"}},
        {true, "K1= ", {"not \" \""}},
        {false, "LED_STATUS=彩虹", {"or an LED mode", "\"呼吸\"", "\"Breathing\""}},
        {false, "K1=Twice", {"or a function's name"}}, // the English macro file is not in use
    };
    WriteMacros(true, {u"Twice", u"Copy"});
    WriteMacros(false, {u"两次"});
    for (const Case& c : cases) {
        UseLanguage(c.english);
        // Taken after UseLanguage, which rewrites the file, and just before the command, so any
        // difference afterwards is the command's doing.
        const std::string before = ReadWholeFile(m_folder->Config());
        // The valid FIRE_TIME=7 comes first on purpose: the unchanged file checked below shows
        // that one bad argument stops the whole command, with no earlier setting stored.
        const auto result = m_folder->Run({"set", "2", "FIRE_TIME=7", c.argument});
        EXPECT_EQ(result.status, 2) << c.argument << "\n" << result.output;
        for (const char* part : c.says)
            EXPECT_NE(result.output.find(part), std::string::npos)
                << c.argument << ": " << part << "\n"
                << result.output;
        // rfind with position 0 can match only at the start, so this tests the prefix without
        // searching the rest.
        EXPECT_EQ(result.output.rfind("tz608ctl: ", 0), 0u) << result.output;
        EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1)
            << "one line: " << result.output;
        EXPECT_EQ(ReadWholeFile(m_folder->Config()), before) << c.argument;
    }
}

TEST_F(CtlScripts, GetPrintsOneNumber)
{
    // Keys are accepted in either case, and the answer is the bare number with a newline, ready
    // for a shell's command substitution.
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"get", "2", "K4"}, "41\n"},
        {{"get", "2", "dpi_set1"}, "5\n"},
        {{"get", "2", "FIRE_TIME"}, "100\n"},
        {{"get", "2", "k0"}, "1\n"},
    };
    for (const auto& [args, printed] : cases) {
        const auto result = m_folder->Run(args);
        EXPECT_EQ(result.status, 0) << args.back();
        EXPECT_EQ(result.output, printed) << args.back();
    }
    // In turn: an unknown key, no key, a profile past 5, and one key too many. All are mistakes in
    // the command line and end with status 2.
    for (const std::vector<std::string>& args : {std::vector<std::string>{"get", "2", "COLOUR"},
                                                 {"get", "2"},
                                                 {"get", "6", "K0"},
                                                 {"get", "2", "K0", "K1"}}) {
        const auto refused = m_folder->Run(args);
        EXPECT_EQ(refused.status, 2) << testing::PrintToString(args) << refused.output;
        EXPECT_EQ(refused.output.rfind("tz608ctl: ", 0), 0u) << refused.output;
    }
    // The padding alone is exactly 1 MiB, so with the configuration in front the file is just over
    // the limit. This is a failure to read, not a wrong command, hence status 1 and not 2.
    WriteWholeFile(m_folder->Config(), PREPARED_CONFIG + std::string(1024 * 1024, ';'));
    const auto unreadable = m_folder->Run({"get", "2", "K0"});
    EXPECT_EQ(unreadable.status, 1) << unreadable.output;
    EXPECT_EQ(unreadable.output, "tz608ctl: Could not read \"" + m_folder->Config() +
                                     "\": the file is larger than 1 MiB\n");
}

// Whatever show --json prints, set takes back: every number, and every name in its place of the
// number, each giving the profile shown.
TEST_F(CtlScripts, ShowJsonIsTakenBackBySetByNumberAndByName)
{
    WriteMacros(true, {u"Sweep"});
    for (const bool english : {true, false}) {
        UseLanguage(english);
        if (!english)
            WriteMacros(false, {u"扫射"});
        const Json shown = Shown("2");
        const std::map<std::string, int> numbers = Numbers(shown);
        // ASSERT, because at() below would throw on a missing key, and because an incomplete list
        // would make the comparisons at the end prove little.
        ASSERT_EQ(numbers.size(), 23u);
        EXPECT_EQ(numbers.at("K4"), 41);
        EXPECT_EQ(numbers.at("FIRE_TIME"), 100);
        const Json* profile = shown.Get("profile");
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->Get("number")->number, 2);
        const Json* names = shown.Get("names");
        ASSERT_NE(names, nullptr);
        // A sample of the names, not all of them; their number is checked further down.
        const std::map<std::string, std::string> expected =
            english ? std::map<std::string, std::string>{{"K0", "Left Click"},
                                                         {"K3", "Report Rate"},
                                                         {"K4", "Sweep"},
                                                         {"K6", "Mute"},
                                                         {"DPI_SET0", "200"},
                                                         {"DPI_SET1", "1200"},
                                                         {"WHEEL_STATUS", "Reverse"},
                                                         {"LED_STATUS", "Flashing"},
                                                         {"USB_SPEED", "500"}}
                    : std::map<std::string, std::string>{{"K0", "左键单击"},
                                                         {"K4", "扫射"},
                                                         {"K6", "静音"},
                                                         {"WHEEL_STATUS", "反向"},
                                                         {"LED_STATUS", "闪烁"}};
        for (const auto& [key, name] : expected) {
            const Json* value = names->Get(key);
            ASSERT_NE(value, nullptr) << key;
            EXPECT_EQ(value->text, name) << key;
        }

        // Numbers go into profile 3 and names into profile 4, so each way of writing has to
        // produce the whole profile by itself.
        std::vector<std::string> byNumber = {"set", "3"};
        for (const auto& [key, number] : numbers)
            byNumber.push_back(key + "=" + std::to_string(number));
        std::vector<std::string> byName = {"set", "4"};
        for (const auto& [key, number] : numbers) {
            const Json* name = names->Get(key);
            // A setting without a name, such as FIRE_TIME, is passed as its number. With the
            // English macros K4 becomes "K4=Sweep" here and "K4=41" in the other list.
            byName.push_back(key + "=" + (name ? name->text : std::to_string(number)));
        }
        // The first two words are the command and the profile, so they are left out of the count.
        EXPECT_GE(byName.size() - 2, names->members.size());
        EXPECT_EQ(names->members.size(), english ? 14u : 14u);
        for (const auto& args : {byNumber, byName}) {
            const auto set = m_folder->Run(args);
            ASSERT_EQ(set.status, 0) << set.output;
        }
        // Both copies are compared with the numbers read from profile 2, so a name that leads to
        // another value shows up here.
        EXPECT_EQ(Numbers(Shown("3")), numbers);
        EXPECT_EQ(Numbers(Shown("4")), numbers);
    }
}

// A macro's name is the user's: quotes, backslashes, control characters and any UTF-8 come out as
// valid JSON, and the name read from it names the macro again.
TEST_F(CtlScripts, AMacroNameOfAnyCharactersIsValidJsonAndNamesTheMacroAgain)
{
    // The hexadecimal escape ends at the blank that follows it. The last character lies beyond
    // U+FFFF, so in JSON it may come as raw UTF-8 or as a surrogate pair; the reader gives the
    // same bytes for both.
    const std::u16string name = u"q\"b\\s\t\x01 音 \U0001F600";
    const std::string utf8 = "q\"b\\s\t\x01 音 \xF0\x9F\x98\x80";
    // The name is put second, so its number is 42 and cannot be mistaken for that of the first
    // macro.
    WriteMacros(true, {u"first", name});
    ASSERT_EQ(m_folder->Run({"set", "2", "K4=42"}).status, 0);
    const Json shown = Shown("2");
    const Json* names = shown.Get("names");
    ASSERT_NE(names, nullptr);
    ASSERT_NE(names->Get("K4"), nullptr);
    EXPECT_EQ(names->Get("K4")->text, utf8);

    // Sets another value first: without this the 42 stored before would still be there, and the
    // check below would pass even if the name did nothing.
    ASSERT_EQ(m_folder->Run({"set", "2", "K4=1"}).status, 0);
    const auto again = m_folder->Run({"set", "2", "K4=" + utf8});
    ASSERT_EQ(again.status, 0) << again.output;
    EXPECT_EQ(Value("Config2", "K4"), "42");

    // show as text keeps the control characters off the terminal.
    const auto text = m_folder->Run({"show", "2"});
    // The tab and the 0x01 each become one question mark; the quote, the backslash and the Chinese
    // character stay as they are.
    EXPECT_NE(text.output.find("q\"b\\s?? 音"), std::string::npos) << text.output;
}

TEST_F(CtlScripts, ExportToStandardOutputAndImportFromStandardInput)
{
    const auto exported = m_folder->Run({"export", "2", "-"});
    ASSERT_EQ(exported.status, 0) << exported.output;
    // The section is named Config7 although profile 2 was exported, so the text does not carry the
    // number it came from and can be imported into any profile.
    EXPECT_EQ(exported.output.rfind("[Config7]\n", 0), 0u) << exported.output;
    // The same text as an export into a new file.
    const std::string file = m_temp.File("two.ini");
    ASSERT_EQ(m_folder->Run({"export", "2", file}).status, 0);
    EXPECT_EQ(exported.output, ReadWholeFile(file));

    // The text is written and then the input closed, since the end of input is what tells the
    // program that the profile is complete. Waiting before closing could last until the timeout.
    auto import = m_folder->Start({"import", "-", "5"});
    import->WriteInput(exported.output);
    import->CloseInput();
    ASSERT_EQ(import->WaitForExit(std::chrono::seconds(20)), 0) << import->Output();
    EXPECT_EQ(Numbers(Shown("5")), Numbers(Shown("2")));

    // Standard input meets the checks a file does; nothing changes.
    const std::string before = ReadWholeFile(m_folder->Config());
    // In turn: no section at all, a profile whose only button is not the left click (which is 1),
    // and a text whose padding alone is 1 MiB, so that the section line takes it over the limit.
    const std::pair<std::string, const char*> refused[] = {
        {"not a profile\n", "holds no profile"},
        {"[Config7]\nK0=2\n", "has no button with the left click"},
        {"[Config7]\n" + std::string(1024 * 1024, ';'), "too large"},
    };
    for (const auto& [input, says] : refused) {
        auto bad = m_folder->Start({"import", "-", "5"});
        bad->WriteInput(input);
        bad->CloseInput();
        // What was read is at fault, not the command line, so the status is 1. The message names
        // standard input where a file's path would stand.
        EXPECT_EQ(bad->WaitForExit(std::chrono::seconds(20)), 1) << bad->Output();
        EXPECT_NE(bad->Output().find("standard input"), std::string::npos) << bad->Output();
        EXPECT_NE(bad->Output().find(says), std::string::npos) << bad->Output();
        EXPECT_EQ(ReadWholeFile(m_folder->Config()), before);
    }
}

TEST_F(CtlScripts, VersionIsTheUtilitysVersion)
{
    const auto version = m_folder->Run({"--version"});
    EXPECT_EQ(version.status, 0);
    ASSERT_EQ(version.output.rfind("tz608ctl ", 0), 0u) << version.output;
    // "tz608ctl " is 9 characters long. The newline stays on the number, so the last comparison
    // covers the utility's whole output.
    const std::string number = version.output.substr(9);
    EXPECT_NE(number.find_first_of("0123456789"), std::string::npos) << version.output;
    const std::filesystem::path utility = std::filesystem::path(TZ608_OUTPUT_DIR) / "tz608";
    // The checks of tz608ctl above have already run by now, so a build without Qt skips only the
    // comparison of the two programs.
    if (!std::filesystem::exists(utility))
        GTEST_SKIP() << "the utility is built only with Qt";
    ChildProcess tz608(utility.string(), {"--version"});
    EXPECT_EQ(tz608.WaitForExit(std::chrono::seconds(20)), 0);
    EXPECT_EQ(tz608.Output(), "tz608 " + number);
}

TEST_F(CtlScripts, StatusJsonNamesTheMouseAndItsChannels)
{
    // Run before the virtual mouse exists. The absence has its own status, 3, and the output is
    // still a full JSON document with an empty list, so a script can read it the same way in both
    // cases.
    const auto missing = m_folder->Run({"status", "--json"});
    EXPECT_EQ(missing.status, 3) << missing.output;
    const auto none = JsonReader::Read(missing.output);
    ASSERT_TRUE(none) << missing.output;
    EXPECT_EQ(none->Get("status")->text, "missing");
    EXPECT_EQ(none->Get("interfaces")->items.size(), 0u);

    // Stays alive to the end of the test, because the mouse can be found only while this process
    // runs.
    SimProcess sim(m_folder->VirtualDir(), m_temp.File("sim.log"));
    ASSERT_FALSE(sim.SocketPath().empty());
    const auto found = m_folder->Run({"status", "--json"});
    EXPECT_EQ(found.status, 0) << found.output;
    const auto json = JsonReader::Read(found.output);
    ASSERT_TRUE(json) << found.output;
    EXPECT_EQ(json->Get("status")->text, "usable");
    EXPECT_EQ(json->Get("usb_id")->text.size(), 9u);
    const auto& interfaces = json->Get("interfaces")->items;
    ASSERT_EQ(interfaces.size(), 1u) << found.output;
    EXPECT_EQ(interfaces[0].Get("location")->text, sim.SocketPath());
    EXPECT_EQ(interfaces[0].Get("kind")->text, "virtual");
    // The reader turns true into 1.
    EXPECT_EQ(interfaces[0].Get("can_open")->number, 1);
    std::vector<std::string> channels;
    // A collection that is neither for reading nor for writing has a channel that is not a string
    // and is left out. The key itself has to be there, as the result of Get is used unchecked.
    // 65280 and 65281 are 0xFF00 and 0xFF01, in the vendor-defined range of HID usage pages.
    for (const Json& collection : interfaces[0].Get("collections")->items)
        if (collection.Get("channel")->kind == Json::String)
            channels.push_back(
                collection.Get("channel")->text + " " +
                std::to_string(static_cast<int>(collection.Get("usage_page")->number)));
    EXPECT_EQ(channels, (std::vector<std::string>{"read 65280", "write 65281"}));
}

// The completion file run by bash itself, as the shell calls it: the words as bash splits them
// (at "=" too), the function called, its answer read from COMPREPLY.
TEST_F(CtlScripts, BashCompletesCommandsProfilesKeysAndNames)
{
    // Begins with "Vol" like two built-in functions, so one case shows user macros and functions
    // offered together.
    WriteMacros(true, {u"Volley Shot"});
    const std::string completion =
        std::string(TZ608_SOURCE_DIR) + "/packaging/bash-completion/tz608ctl";
    const std::string ctl = (m_folder->AppDir() / "tz608ctl").string();
    // An "=" is a word of its own, so the name being completed comes after it. Blanks in offered
    // names carry a backslash, to keep the name one word on the command line. FIRE_TIME has no
    // names, so nothing is offered for its value.
    const struct {
        std::vector<std::string> words; // after the program; the last is being completed
        std::vector<std::string> offered;
    } cases[] = {
        {{"st"}, {"status"}},
        {{"s"}, {"status", "show", "set"}},
        {{"show", ""}, {"1", "2", "3", "4", "5", "--json"}},
        {{"get", "2", "DPI_SET_E"}, {"DPI_SET_EN0", "DPI_SET_EN1", "DPI_SET_EN2", "DPI_SET_EN3"}},
        {{"set", "2", "FIRE"}, {"FIRE_TIME="}},
        {{"set", "2", "K1", "=", "Vol"}, {"Volume\\ Up", "Volume\\ Down", "Volley\\ Shot"}},
        {{"set", "2", "K1", "=", "play"}, {"Play/Pause"}},
        {{"set", "2", "LED_STATUS", "="}, {"Breathing", "Flashing", "Steady", "Off"}},
        {{"set", "2", "FIRE_TIME", "=", "1"}, {}},
        {{"autostart", "o"}, {"on", "off"}},
    };
    for (const auto& c : cases) {
        // Single quotes keep blanks and empty words intact in the script, so no word in the cases
        // may contain a single quote itself.
        std::string words = "'" + ctl + "'";
        for (const std::string& word : c.words)
            words += " '" + word + "'";
        // COMP_WORDS starts with the program at index 0, so the number of words after it is the
        // index of the last one: for set, 2, FIRE it is 3. The reply is printed one entry to a
        // line, which keeps entries with blanks whole.
        const std::string script = "source '" + completion + "'\nCOMP_WORDS=(" + words +
                                   ")\nCOMP_CWORD=" + std::to_string(c.words.size()) +
                                   "\n_tz608ctl\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
        // Without the start-up files, so the completions and settings of whoever runs the test
        // cannot change the answer.
        ChildProcess bash("/bin/bash", {"--norc", "--noprofile", "-c", script},
                          m_folder->Environment());
        ASSERT_EQ(bash.WaitForExit(std::chrono::seconds(20)), 0) << bash.Output();
        std::vector<std::string> offered;
        std::string line;
        for (const char ch : bash.Output()) {
            if (ch != '\n') {
                line += ch;
                continue;
            }
            // With an empty COMPREPLY, printf still prints its format once, which gives one blank
            // line; dropping it leaves the empty list that the FIRE_TIME case expects.
            if (!line.empty())
                offered.push_back(line);
            line.clear();
        }
        // Both lists are sorted, so the test fixes which words are offered but not their order.
        std::sort(offered.begin(), offered.end());
        std::vector<std::string> expected = c.offered;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(offered, expected) << testing::PrintToString(c.words) << "\n" << bash.Output();
    }
}
