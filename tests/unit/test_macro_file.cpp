/*
 * Checks how macro tables are written to files, read back and imported. The usual path is to fill
 * g_macros and g_macroCount, write them, clear the table, read the file and compare whole records.
 * ReadMacroFile fills the table it is given and makes what it can of damaged text;
 * ReadUserMacroFile fills the user's table and also moves the selection to the last macro read;
 * ImportMacroFile refuses anything but a complete file. The tables are global, so the fixture
 * clears them around each test.
 */
#include "core/macro/key_codes.h"
#include "core/macro/macro_file.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <sstream>
#include <sys/stat.h>
#include <thread>
#include <vector>

namespace {

// Compares the whole record, unused event slots and the rest of the name included, so stray bytes
// past the used events count as a difference.
bool SameBytes(const MacroRecord& a, const MacroRecord& b)
{
    return std::memcmp(&a, &b, sizeof(MacroRecord)) == 0;
}

// Blank means equal to a value-initialised record, the state that assigning {} gives each entry of
// a table.
bool IsBlank(const MacroRecord& record)
{
    return SameBytes(record, MacroRecord{});
}

// The keys of section "Macros" of a file written by the macro writer, by name.
std::map<std::string, std::string> MacroKeys(const std::string& path)
{
    std::map<std::string, std::string> keys;
    std::istringstream in(ReadWholeFile(path));
    std::string line;
    while (std::getline(in, line)) {
        // getline cuts at LF and leaves the CR of a CRLF line end, which would make each value one
        // character too long.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t equals = line.find('=');
        if (equals != std::string::npos)
            keys[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return keys;
}

// Gives the form that bytes have in the file: three decimal digits each, with leading zeros, so
// {65, 0} becomes "065000".
std::string Groups(std::initializer_list<int> bytes)
{
    std::string text;
    for (int b : bytes) {
        char group[8];
        std::snprintf(group, sizeof group, "%03d", b);
        text += group;
    }
    return text;
}

// A record value of `n` zero bytes followed by nothing.
std::string Zeros(size_t n)
{
    return std::string(3 * n, '0');
}

class MacroFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_macros = {};
        g_constMacros = {};
        g_macroCount = 0;
        g_constMacroCount = 0;
        g_currentMacro = 0;
    }
    void TearDown() override
    {
        g_macros = {};
        g_constMacros = {};
        g_macroCount = 0;
        g_constMacroCount = 0;
        g_currentMacro = 0;
    }

    TempDir m_dir;
};

} // namespace

TEST_F(MacroFile, TableSurvivesARoundTripThroughAFile)
{
    // Record 0: every event code that has a pair in both conversions, with actions and
    // delays of every kind. Record 1: a Chinese name and the largest repeat count. Record 2:
    // all 254 events and the unused last slot filled, down to the final delay byte.
    std::vector<uint8_t> codes;
    // Code 118 is left out because it comes back from a file as 64; that leaves 123 of the 124
    // named codes.
    for (int code = 0; code < 256; ++code) {
        if (KeyName(uint8_t(code)) != "NON-AVAILABLE" && code != 118)
            codes.push_back(uint8_t(code));
    }
    ASSERT_EQ(codes.size(), 123u);
    MacroRecord& all = g_macros[0];
    SetMacroName(all, u"every key");
    // 255 and 256 lie on either side of the point where the high byte comes into use, and 65535
    // fills both bytes.
    const uint16_t delays[] = {0, 15, 255, 256, 999, 65535};
    for (size_t i = 0; i < codes.size(); ++i) {
        // The actions run 1, 2, 7, 2, 1, 7 and repeat, so a value other than press and release has
        // to survive as well.
        all.events[i] = {codes[i], uint8_t(i % 3 == 2 ? 7 : 1 + i % 2)};
        all.delays[i] = delays[i % std::size(delays)];
    }
    all.eventCount = uint8_t(codes.size());

    MacroRecord& named = g_macros[1];
    SetMacroName(named, u"连发右键");
    named.repeatMode = 1;
    named.repeatCount = 65535;
    named.events[0] = {KEY_CODE_RIGHT_BUTTON, ACTION_DOWN};
    named.eventCount = 1;

    MacroRecord& full = g_macros[2];
    SetMacroName(full, u"nineteen characters");
    // The loop fills one slot more than eventCount covers. A writer that stopped at the count
    // would bring that slot back as zeros.
    for (int i = 0; i < MACRO_EVENT_SLOTS; ++i) {
        full.events[i] = {uint8_t(4 + i % 26), uint8_t(1 + i % 2)};
        full.delays[i] = uint16_t(1000 + i);
    }
    // These are the last two bytes of the record, 205 and then 171; a file that ended one byte
    // early would lose the 171.
    full.delays[MACRO_EVENT_SLOTS - 1] = 0xABCD;
    full.eventCount = MACRO_MAX_EVENTS;
    g_macroCount = 3;

    const std::string path = m_dir.File("Macro_EN.dat");
    ASSERT_TRUE(WriteMacroFile(path));
    const MacroTable written = g_macros;
    g_macros = {};
    g_currentMacro = 9;
    EXPECT_TRUE(ReadUserMacroFile(path));

    EXPECT_EQ(g_macroCount, 3);
    EXPECT_EQ(g_currentMacro, 2);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameBytes(g_macros[i], written[i])) << "record " << i;

    // The same file read as the preset table: same records, selection untouched.
    g_currentMacro = 9;
    EXPECT_TRUE(ReadMacroFile(path, g_constMacros, g_constMacroCount, MACRO_TABLE_SIZE));
    EXPECT_EQ(g_constMacroCount, 3);
    EXPECT_EQ(g_currentMacro, 9);
    EXPECT_TRUE(SameBytes(g_constMacros[2], written[2]));
}

TEST_F(MacroFile, ValuesHoldThreeDigitsPerByteWithEachEventBesideItsDelay)
{
    MacroRecord& record = g_macros[0];
    SetMacroName(record, u"AB");
    record.repeatMode = 1;
    record.repeatCount = 5;
    record.eventCount = 2;
    record.events[0] = {KEY_CODE_RIGHT_BUTTON, ACTION_DOWN};
    record.delays[0] = 300;
    record.events[1] = {118, ACTION_UP}; // MENU: no virtual key of its own
    record.delays[1] = 7;
    g_macroCount = 1;

    const std::string path = m_dir.File("out.dat");
    ASSERT_TRUE(WriteMacroFile(path));
    const auto keys = MacroKeys(path);
    ASSERT_EQ(keys.count("macroNum"), 1u);
    EXPECT_EQ(keys.at("macroNum"), "1");
    const std::string& value = keys.at("0");
    // 1064 bytes at three digits each: 40 for the name, 4 for repeat mode, repeat count and event
    // count, then 255 slots of 4, two for the event and two for its delay.
    ASSERT_EQ(value.size(), 3192u);
    // The name has room for 20 two-byte characters, low byte first, padded with zeros. After it
    // come mode 1, the repeat count as 5 and 0, and event count 2.
    EXPECT_EQ(value.substr(0, 3 * 44), Groups({65, 0, 66, 0}) + Zeros(36) + Groups({1, 5, 0, 2}));
    // Event 0: 0xF1 as "241", press, delay 300 = 44 + 256; event 1: code 118 as it is.
    EXPECT_EQ(value.substr(3 * 44, 3 * 8), Groups({241, 1, 44, 1, 118, 2, 7, 0}));
    EXPECT_EQ(value.substr(3 * 52), Zeros(1064 - 52));

    // The reader takes each stored code as a virtual key, so one that was written without
    // conversion can come back as another: 241 stays 241, but 118 becomes 64.
    ReadUserMacroFile(path);
    EXPECT_EQ(g_macros[0].events[0].code, 0xF1) << "the right button";
    EXPECT_EQ(g_macros[0].events[1].code, 64) << "virtual key 118 is F7";
    EXPECT_EQ(g_macros[0].delays[0], 300);
}

TEST_F(MacroFile, WritingFewerMacrosLeavesTheOldKeysButReadsTheNewCount)
{
    const std::string path = m_dir.File("Macro_CN.dat");
    for (int i = 0; i < 5; ++i)
        SetMacroName(g_macros[i], std::u16string(1, char16_t(u'a' + i)));
    g_macroCount = 5;
    ASSERT_TRUE(WriteMacroFile(path));
    const std::string oldFourth = MacroKeys(path).at("4");

    SetMacroName(g_macros[0], u"changed");
    g_macroCount = 3;
    ASSERT_TRUE(WriteMacroFile(path));
    const auto keys = MacroKeys(path);
    // Keys count from 0, so macroNum=3 covers keys 0 to 2, and keys 3 and 4 are leftovers of the
    // first write.
    EXPECT_EQ(keys.at("macroNum"), "3");
    EXPECT_EQ(keys.count("3"), 1u);
    EXPECT_EQ(keys.at("4"), oldFourth);

    // Cleared first, since record 3 would otherwise still hold its old name and say nothing about
    // the read.
    g_macros = {};
    ReadUserMacroFile(path);
    EXPECT_EQ(g_macroCount, 3);
    EXPECT_EQ(MacroName(g_macros[0]), u"changed");
    EXPECT_TRUE(IsBlank(g_macros[3])) << "keys past macroNum are not read";

    // An empty table: the count and nothing else.
    const std::string emptyPath = m_dir.File("empty.dat");
    g_macroCount = 0;
    ASSERT_TRUE(WriteMacroFile(emptyPath));
    const auto emptyKeys = MacroKeys(emptyPath);
    EXPECT_EQ(emptyKeys.size(), 1u);
    EXPECT_EQ(emptyKeys.at("macroNum"), "0");
    g_currentMacro = 4;
    ReadUserMacroFile(emptyPath);
    EXPECT_EQ(g_macroCount, 0);
    EXPECT_EQ(g_currentMacro, 0);
}

TEST_F(MacroFile, MissingFileWarnsOnceAndKeepsTheRecords)
{
    SetMacroName(g_macros[0], u"kept");
    g_macroCount = 1;
    g_currentMacro = 0;
    // The second path is a folder, which is reported in the same way as a missing file.
    for (const std::string& path : {m_dir.File("nowhere.dat"), m_dir.Path().string()}) {
        // The failed read sets the count to 0 but leaves the records, so each pass has to raise it
        // again.
        g_macroCount = 1;
        testing::internal::CaptureStderr();
        const Status read = ReadUserMacroFile(path);
        // The message does not say which file; standard error does, under the program's name.
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  std::string(program_invocation_short_name) + ": macro file not found: " + path +
                      "\n");
        // The argument true asks for English, as in the import test, and this text is Chinese all
        // the same.
        EXPECT_EQ(StatusText(read, true), "找不到配置文件") << path;
        EXPECT_EQ(g_macroCount, 0);
        EXPECT_EQ(MacroName(g_macros[0]), u"kept");
    }
}

// Damaged and hand-edited files: what each reads as, and that nothing outside the tables or
// the blank record changes.
TEST_F(MacroFile, DamagedFilesReadAsFarAsTheyGo)
{
    const std::string validRecord = Groups({65}) + Zeros(1063);
    std::string manyRecords = "[Macros]\nmacroNum=99\n";
    for (int i = 0; i < 20; ++i)
        manyRecords += std::to_string(i) + "=" + validRecord + "\n";

    // A record whose first event is virtual key 65 (A, event code 4), with the delay bytes
    // "999" (low eight bits 231) and "255".
    const std::string delayValue = Zeros(44) + Groups({65, 1}) + "999255";

    // Each group of three characters is read as a number up to the first character that does not
    // fit, with a leading blank or sign allowed, and its low eight bits are kept. "06x" gives 6,
    // "0a5" and "abc" give 0, " 12" gives 12 and "-01" gives 255. Groups missing at the end of a
    // value leave zeros; surplus ones must not run into the next record.
    const struct Case {
        const char* what;
        // Groups count decoded characters, not bytes. The two bytes C3 A4 are one character, which
        // forms a group with "65" that reads as 0, and "066" follows. A character outside the
        // basic plane fills two places, so a single digit completes its group.
        std::string bytes;
        bool userTable;
        // At most two characters of macroNum are used: 100 gives 10 and "1x" gives 1. A result of
        // 99 is cut to the table's limit, and -3 or a missing key gives 0.
        int count;
        std::vector<std::pair<size_t, uint8_t>> bytesOfRecord0; // record offset, value
    } cases[] = {
        {"count above the user table", manyRecords, true, 12, {{0, 65}}},
        {"count above the preset table", manyRecords, false, 13, {{0, 65}}},
        {"count read through two characters", "[Macros]\nmacroNum=100\n", true, 10, {}},
        {"negative count", "[Macros]\nmacroNum=-3\n0=065\n", true, 0, {}},
        {"no count", "[Macros]\n0=065\n", true, 0, {}},
        {"count with text after it", "[Macros]\nmacroNum=1x\n0=065\n", true, 1, {{0, 65}}},
        {"missing record key", "[Macros]\nmacroNum=2\n0=065\n", true, 2, {{0, 65}}},
        {"truncated value",
         "[Macros]\nmacroNum=1\n0=06500006\n",
         true,
         1,
         {{0, 65}, {1, 0}, {2, 6}, {3, 0}}},
        {"letters among the digits",
         "[Macros]\nmacroNum=1\n0=06x0a5x12abc 12+07-01\n",
         true,
         1,
         {{0, 6}, {1, 0}, {2, 0}, {3, 0}, {4, 12}, {5, 7}, {6, 255}}},
        {"wide character shifts the groups by one character",
         "[Macros]\nmacroNum=1\n0=\xC3\xA4"
         "65066\n",
         true,
         1,
         {{0, 0}, {1, 66}}},
        {"character outside the basic plane counts two",
         "[Macros]\nmacroNum=1\n0=\xF0\x9F\x98\x80"
         "6065066\n",
         true,
         1,
         {{0, 0}, {1, 65}, {2, 66}}},
        {"each byte of an overlong form counts one",
         "[Macros]\nmacroNum=1\n0=\xC0\x80"
         "6065066\n",
         true,
         1,
         {{0, 0}, {1, 65}, {2, 66}}},
        {"each byte of an encoded surrogate counts one",
         "[Macros]\nmacroNum=1\n0=\xED\xA0\x80"
         "065066\n",
         true,
         1,
         {{0, 0}, {1, 65}, {2, 66}}},
        {"delay bytes above 255",
         "[Macros]\nmacroNum=1\n0=" + delayValue + "\n",
         true,
         1,
         {{44, 4}, {45, 1}, {554, 231}, {555, 255}}},
        {"value longer than a record",
         "[Macros]\nmacroNum=1\n0=" + Groups({66}) + Zeros(1063) + "777777\n",
         true,
         1,
         {{0, 66}}},
        {"not a macro file", std::string("\x00\xFF\x01[Macros", 10), true, 0, {}},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        g_macros = {};
        g_constMacros = {};
        const std::string path = m_dir.File("case.dat");
        WriteWholeFile(path, c.bytes);
        MacroTable& table = c.userTable ? g_macros : g_constMacros;
        std::atomic<int16_t>& count = c.userTable ? g_macroCount : g_constMacroCount;
        // The read reports success in each case, even for bytes that are no macro file; damage
        // shows in the count and the records. The limit of 12 for the user's table leaves its last
        // record blank, while the presets may fill all 13.
        EXPECT_TRUE(ReadMacroFile(path, table, count, c.userTable ? 12 : 13));
        EXPECT_EQ(count, c.count);
        const auto* bytes = reinterpret_cast<const uint8_t*>(&table[0]);
        for (const auto& [offset, value] : c.bytesOfRecord0)
            EXPECT_EQ(bytes[offset], value) << "offset " << offset;
        // Both tables were cleared, so a record past the count that is not blank was written by
        // this read. With 13 presets there is nothing left to check.
        for (int i = c.count; i < 13; ++i)
            EXPECT_TRUE(IsBlank(table[i])) << "record " << i << " is past the count";
        EXPECT_TRUE(IsBlank(g_macros[12])) << "the blank record";
    }
}

TEST_F(MacroFile, Utf16FilesReadLikeUtf8Ones)
{
    const std::string text = "[Macros]\r\nmacroNum=1\r\n0=" + Groups({65, 0, 66, 0}) + "\r\n";
    // FF FE marks UTF-16 with the low byte first. The text is pure ASCII, so a zero byte after
    // each character is the whole conversion.
    std::string wide = "\xFF\xFE";
    for (char c : text) {
        wide += c;
        wide += '\0';
    }
    const std::string path = m_dir.File("wide.dat");
    WriteWholeFile(path, wide);
    ReadUserMacroFile(path);
    EXPECT_EQ(g_macroCount, 1);
    EXPECT_EQ(MacroName(g_macros[0]), u"AB");

    // Writing over it keeps the file's encoding and reads back the same.
    g_macros[0].eventCount = 1;
    g_macros[0].events[0] = {KEY_CODE_LEFT_BUTTON, ACTION_DOWN};
    ASSERT_TRUE(WriteMacroFile(path));
    EXPECT_EQ(ReadWholeFile(path).substr(0, 2), "\xFF\xFE");
    const MacroRecord exported = g_macros[0];
    g_macros = {};
    ReadUserMacroFile(path);
    EXPECT_EQ(g_macroCount, 1);
    EXPECT_TRUE(SameBytes(g_macros[0], exported));
}

// The worker copies a record while the window thread reads a file into the table: every copy
// is one whole version of the record, never a mix of two.
TEST_F(MacroFile, RecordsCopiedDuringAReadAreWhole)
{
    // The versions differ in the name, in each event (code 4 against 5) and in each delay (100
    // against 200), so a copy that mixes events or delays of both matches neither.
    MacroRecord versions[2]{};
    for (int v = 0; v < 2; ++v) {
        SetMacroName(versions[v], v == 0 ? u"first" : u"second");
        versions[v].eventCount = MACRO_MAX_EVENTS;
        for (int e = 0; e < MACRO_EVENT_SLOTS; ++e) {
            versions[v].events[e] = {uint8_t(4 + v), ACTION_DOWN};
            versions[v].delays[e] = uint16_t(100 * (v + 1));
        }
    }
    std::string paths[2];
    for (int v = 0; v < 2; ++v) {
        paths[v] = m_dir.File("version" + std::to_string(v) + ".dat");
        g_macros[0] = versions[v];
        g_macroCount = 1;
        ASSERT_TRUE(WriteMacroFile(paths[v]));
    }
    g_macros[0] = versions[0];

    std::atomic<bool> done{false};
    // A plain int will do: the worker alone changes it, and it is read after join.
    int torn = 0;
    std::thread worker([&] {
        while (!done) {
            const MacroRecord copy = CopyMacroRecord(g_macros, 0);
            if (!SameBytes(copy, versions[0]) && !SameBytes(copy, versions[1]))
                ++torn;
        }
    });
    for (int i = 0; i < 40; ++i)
        ReadUserMacroFile(paths[i % 2]);
    done = true;
    worker.join();
    EXPECT_EQ(torn, 0);
}

// An import replaces the user's macros only with a macro file read whole; anything else leaves
// them as they were, and says why in both languages.
TEST_F(MacroFile, AnImportReplacesTheMacrosOnlyWithAWholeMacroFile)
{
    // The user's table: two macros, the first selected.
    SetMacroName(g_macros[0], u"mine");
    g_macros[0].eventCount = 1;
    g_macros[0].events[0] = {0x04, ACTION_DOWN};
    SetMacroName(g_macros[1], u"also mine");
    g_macroCount = 2;
    g_currentMacro = 0;
    // The good file is built in the same global table, so the user's macros are set aside here and
    // put back later.
    const MacroTable users = g_macros;

    // A good file of three macros, as the writer makes it.
    g_macros = {};
    for (int i = 0; i < 3; ++i)
        SetMacroName(g_macros[i], i == 2 ? u"third" : u"other");
    g_macroCount = 3;
    const std::string good = m_dir.File("good.dat");
    ASSERT_TRUE(WriteMacroFile(good));
    const MacroTable imported = g_macros;
    const std::string goodText = ReadWholeFile(good);
    const std::string record = MacroKeys(good)["0"];
    ASSERT_EQ(record.size(), 3192u);

    // Writes the file and returns its path, so the rows below can create their own input while the
    // table is built.
    auto file = [&](const char* name, const std::string& bytes) {
        WriteWholeFile(m_dir.File(name), bytes);
        return m_dir.File(name);
    };
    // Nobody writes to this FIFO, so a blocking open for reading would wait for ever instead of
    // refusing it.
    const std::string fifo = m_dir.File("fifo.dat");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string withRecords = "0=" + record + "\n1=" + record + "\n";
    // withRecords holds two full records, so macroNum=3 misses one, and 13 is more than the user's
    // table takes. substr(3) drops the three digits of one byte, while substr(1) plus "x" keeps
    // the length at 3192, so just the letter can be at fault. The binary row gives its length
    // because its text holds zero bytes. large.dat is the good file with a long comment line
    // added, so its size alone rules it out.
    const struct {
        std::string path;
        const char* english; // what the message says
    } refused[] = {
        {file("binary.dat", std::string("\x7F"
                                        "ELF\x02\x01\x01\0\0\0[Macros]",
                                        18)),
         "is not a macro file"},
        {file("nul.dat", std::string(1, '\0')), "is not a macro file"},
        {file("empty.dat", ""), "is not a macro file"},
        {file("no-section.dat", "macroNum=2\n" + withRecords), "is not a macro file"},
        {file("other-section.dat", "[Config7]\nmacroNum=2\n" + withRecords), "is not a macro file"},
        {file("no-count.dat", "[Macros]\n" + withRecords), "is not a macro file"},
        {file("negative.dat", "[Macros]\nmacroNum=-5\n" + withRecords), "is not a macro file"},
        {file("count-text.dat", "[Macros]\nmacroNum=2x\n" + withRecords), "is not a macro file"},
        {file("too-many.dat", "[Macros]\nmacroNum=13\n" + withRecords), "is not a macro file"},
        {file("missing-record.dat", "[Macros]\nmacroNum=3\n" + withRecords), "is not a macro file"},
        {file("short-record.dat", "[Macros]\nmacroNum=1\n0=" + record.substr(3) + "\n"),
         "is not a macro file"},
        {file("long-record.dat", "[Macros]\nmacroNum=1\n0=" + record + "0\n"),
         "is not a macro file"},
        {file("letters.dat", "[Macros]\nmacroNum=1\n0=" + record.substr(1) + "x\n"),
         "is not a macro file"},
        {file("large.dat", goodText + ";" + std::string(4 * 1024 * 1024, ' ')),
         "is too large for a macro file (more than 4 MiB)"},
        {m_dir.File("missing.dat"), "is not a file"},
        {m_dir.Path().string(), "is not a file"},
        {fifo, "is not a file"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path);
        g_macros = users;
        g_macroCount = 2;
        g_currentMacro = 0;
        const Status status = ImportMacroFile(c.path);
        EXPECT_FALSE(status);
        EXPECT_EQ(StatusText(status, true),
                  "\"" + c.path + "\" " + c.english + ". The macros were not changed.");
        EXPECT_NE(StatusText(status, false).find("宏未更改"), std::string::npos);
        EXPECT_EQ(g_macroCount, 2);
        EXPECT_EQ(g_currentMacro, 0);
        // Goes over the whole table, since a refused import might have filled records past the
        // count.
        for (int i = 0; i < MACRO_TABLE_SIZE; ++i)
            EXPECT_TRUE(SameBytes(g_macros[i], users[i])) << "record " << i;
        // The next save writes the user's own table.
        ASSERT_TRUE(WriteMacroFile(m_dir.File("saved.dat")));
        EXPECT_EQ(MacroKeys(m_dir.File("saved.dat"))["macroNum"], "2");
    }

    // Starting again from two macros with the first selected, the import has to change both the
    // count, to 3, and the selection, to 2.
    g_macros = users;
    g_macroCount = 2;
    g_currentMacro = 0;
    EXPECT_TRUE(ImportMacroFile(good));
    EXPECT_EQ(g_macroCount, 3);
    EXPECT_EQ(g_currentMacro, 2) << "the last macro read is selected";
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(SameBytes(g_macros[i], imported[i])) << "record " << i;
    EXPECT_TRUE(IsBlank(g_macros[BLANK_MACRO_INDEX]));

    // An empty table is a macro file too: it empties the list, as the user asked.
    EXPECT_TRUE(ImportMacroFile(file("none.dat", "[Macros]\r\nmacroNum=0\r\n")));
    EXPECT_EQ(g_macroCount, 0);
    EXPECT_EQ(g_currentMacro, 0);
}
