// Recording a user macro from the keys of the keyboard grab: each press and release becomes an
// event, and the time to the next one its delay. Window thread only.
#pragma once

#include <array>
#include <cstdint>

constexpr int RECORD_MAX_EVENTS = 216;  // events one recording takes
constexpr int RECORD_MAX_PRESSES = 108; // presses one recording takes
constexpr int RECORD_MAX_HELD_KEYS = 9; // keys held at once; a further press is not recorded
constexpr int RECORD_MAX_DELAY_MS = 65535;

// One key event of the grab.
struct KeyInput {
    uint8_t virtualKey; // the key's virtual-key code (VirtualKeyFromXKeycode); 0 for none
    bool down;          // press, else release
    bool systemKey;     // came while Alt was held
    bool autoRepeat;    // a repeat of a held key
    int64_t timeMs;     // milliseconds of a clock that never goes back
};

extern int g_recordingMacro; // the user macro being recorded
extern int g_recordedCount;  // events taken so far; the next goes to this slot
extern std::array<uint8_t, RECORD_MAX_HELD_KEYS> g_recordHeldKeys; // in the order pressed
extern int g_recordHeldKeyCount;
extern int g_lastKeyMessage; // the last key event taken or skipped, to drop a doubled one
extern int g_lastKeyCode;

enum class RecordingToggle {
    Ignored, // no macro to record into
    Started, // the macro is blank and listed empty; grab the keyboard
    Stopped, // the macro holds the recorded events and is listed; release the grab
};

// The Record / Stop hot spot. Starting needs a user macro: the one selected in the name list
// (`selectedMacro`), or the first when none is selected; it becomes blank, keeping its name,
// with repeat off and repeat count 1. Stopping always works: it sets the macro's event count,
// lists it again and selects its last event.
RecordingToggle ToggleRecording(int selectedMacro);

// Stops a recording under way, as ToggleRecording does; false when none runs. For everything
// that must not happen while recording: replacing the table, hiding or ending the window.
bool StopRecording();

// Takes one key event while recording: keys without an event code, auto-repeats and doubled
// events are dropped, as are presses beyond the limits (with their releases) and releases of
// keys pressed before the recording or not recorded. A taken event is written into the record
// and its rows are appended to the event list; returns true then.
bool RecordKeyMessage(const KeyInput& key);
