// The macro model: the macro record, the two macro tables and the state that selects and
// records a macro.
//
// Sharing between threads: all changes happen on the window thread; the device event worker
// plays records while the window thread may edit them. The counts, the current index and the
// recording flag are atomics. The records themselves are plain bytes guarded by g_macroMutex:
// every write into g_macros or g_constMacros holds it, and the worker takes a private copy of
// the record it is about to play with CopyMacroRecord, so a macro edited during playback
// finishes the pass it began with its old contents. Reads on the window thread need no lock,
// since nothing else writes.
#pragma once

#include <array>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

constexpr size_t MACRO_RECORD_SIZE = 1064;
constexpr int MACRO_EVENT_SLOTS = 255; // event and delay slots in a record
constexpr int MACRO_MAX_EVENTS = 254;  // a record never holds more events than this
constexpr int MACRO_NAME_BYTES = 40;   // UTF-16LE characters with their zero terminator
constexpr int MACRO_NAME_MAX_CHARS = 19;
constexpr int MAX_USER_MACROS = 12;
constexpr int MACRO_TABLE_SIZE = 13; // both tables; user record 12 stays the blank record
constexpr int BLANK_MACRO_INDEX = 12;

// Event codes: keys are HID keyboard usages (4..231); these three are the mouse buttons.
constexpr uint8_t KEY_CODE_LEFT_BUTTON = 0xF0;
constexpr uint8_t KEY_CODE_RIGHT_BUTTON = 0xF1;
constexpr uint8_t KEY_CODE_MIDDLE_BUTTON = 0xF2;

// Actions of an event; other values are kept as they are.
constexpr uint8_t ACTION_DOWN = 1;
constexpr uint8_t ACTION_UP = 2;

constexpr uint16_t DEFAULT_EVENT_DELAY_MS = 30; // delay of a newly recorded or inserted event
constexpr int MACRO_MIN_DELAY_MS = 15;          // playback waits at least this after an event
constexpr int MACRO_HOLD_REPEATS = 10000;       // passes of a user macro in hold-repeat mode

// Function codes that play macros: 31 + m plays preset macro m, 41 + m user macro m.
constexpr int FIRST_PRESET_MACRO_FUNCTION = 31;
constexpr int PRESET_MACRO_FUNCTIONS = 8;
constexpr int FIRST_USER_MACRO_FUNCTION = 41;

static_assert(std::endian::native == std::endian::little,
              "macro records hold little-endian fields and UTF-16LE names as they are");

#pragma pack(push, 1)
struct MacroEvent {
    uint8_t code;   // HID usage or KEY_CODE_*_BUTTON
    uint8_t action; // ACTION_DOWN or ACTION_UP
};

// One macro, byte for byte as it is copied and stored. Slots at and beyond eventCount are
// ignored; they may hold leftovers.
struct MacroRecord {
    char16_t name[MACRO_NAME_BYTES / 2]; // zero-terminated
    uint8_t repeatMode;                  // 0 one pass, nonzero repeatCount passes
    uint16_t repeatCount;
    uint8_t eventCount; // 0..MACRO_MAX_EVENTS
    MacroEvent events[MACRO_EVENT_SLOTS];
    uint16_t delays[MACRO_EVENT_SLOTS]; // milliseconds to wait after event i
};
#pragma pack(pop)

static_assert(sizeof(MacroRecord) == MACRO_RECORD_SIZE);
static_assert(offsetof(MacroRecord, name) == 0);
static_assert(offsetof(MacroRecord, repeatMode) == 40);
static_assert(offsetof(MacroRecord, repeatCount) == 41);
static_assert(offsetof(MacroRecord, eventCount) == 43);
static_assert(offsetof(MacroRecord, events) == 44);
static_assert(offsetof(MacroRecord, delays) == 554);
static_assert(sizeof(MacroEvent) == 2);

using MacroTable = std::array<MacroRecord, MACRO_TABLE_SIZE>;

extern MacroTable g_macros;               // user macros 0..g_macroCount-1; record 12 stays all zero
extern MacroTable g_constMacros;          // preset macros from constMacro.dat
extern std::atomic<int16_t> g_macroCount; // 0..MAX_USER_MACROS
extern std::atomic<int16_t> g_constMacroCount; // 0..MACRO_TABLE_SIZE
extern std::atomic<int32_t> g_currentMacro;    // user macro selected in the name list
extern std::atomic<uint8_t> g_recording;       // nonzero while a recording runs
extern std::mutex g_macroMutex;                // held by every write into the tables

// A copy of record `index` of `table`, taken under g_macroMutex; an index outside the table
// gives an all-zero record (which plays as one pass without events).
MacroRecord CopyMacroRecord(const MacroTable& table, int index);

// Whether `index` names one of the user macros, 0..g_macroCount-1.
inline bool IsUserMacro(int index)
{
    return index >= 0 && index < g_macroCount && index < MAX_USER_MACROS;
}

// The record's name up to its terminator (at most 20 characters however the bytes are set).
std::u16string MacroName(const MacroRecord& record);

// Clears the name area and writes `name`, cut to MACRO_NAME_MAX_CHARS, with its terminator.
void SetMacroName(MacroRecord& record, std::u16string_view name);
