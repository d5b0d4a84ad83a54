/*
 * Turns key input into the events of one user macro. ToggleRecording blanks the record through
 * StartRecording, RecordKeyMessage filters the input and writes accepted events straight into that
 * record, and StopRecording stores their number. Until then the number is kept in g_recordedCount,
 * not in the record. The held-key list pairs presses with releases: a release is recorded only
 * when its press was.
 */
#include "core/macro/recorder.h"

#include "core/macro/event_counts.h"
#include "core/macro/event_list.h"
#include "core/macro/key_codes.h"
#include "core/model/macro_model.h"

#include <algorithm>
#include <mutex>
#include <optional>

int g_recordingMacro = 0;
int g_recordedCount = 0;
std::array<uint8_t, RECORD_MAX_HELD_KEYS> g_recordHeldKeys{};
int g_recordHeldKeyCount = 0;
int g_lastKeyMessage = 0;
int g_lastKeyCode = 0;

namespace {

// Key message ids, as the grab reports them.
constexpr int KEY_DOWN_MESSAGE = 0x100;
constexpr int KEY_UP_MESSAGE = 0x101;
constexpr int SYSTEM_KEY_DOWN_MESSAGE = 0x104;
constexpr int SYSTEM_KEY_UP_MESSAGE = 0x105;

// Empty until the first event of a recording, which therefore gets an elapsed time of 0.
std::optional<int64_t> g_lastEventTime; // time of the last recorded event

int MessageOf(const KeyInput& key)
{
    if (key.systemKey)
        return key.down ? SYSTEM_KEY_DOWN_MESSAGE : SYSTEM_KEY_UP_MESSAGE;
    return key.down ? KEY_DOWN_MESSAGE : KEY_UP_MESSAGE;
}

// Milliseconds since the last recorded event, at most RECORD_MAX_DELAY_MS.
uint16_t DelaySinceLastEvent(int64_t now)
{
    const int64_t elapsed = g_lastEventTime ? now - *g_lastEventTime : 0;
    // Moves on only with recorded events, so a dropped key leaves the pause running across it.
    g_lastEventTime = now;
    return uint16_t(std::clamp<int64_t>(elapsed, 0, RECORD_MAX_DELAY_MS));
}

void StartRecording(int macro)
{
    g_recordHeldKeys.fill(0);
    g_recordHeldKeyCount = 0;
    g_lastKeyMessage = 0;
    g_lastKeyCode = 0;
    g_lastEventTime.reset();
    g_recordingMacro = macro;
    g_recordedCount = 0;
    {
        MacroRecord& record = g_macros[macro];
        // Copied out first, because blanking the record below erases the name.
        const std::u16string name = MacroName(record);
        std::lock_guard lock(g_macroMutex);
        record = MacroRecord{};
        SetMacroName(record, name);
        record.repeatMode = 0;
        record.repeatCount = 1;
    }
    g_currentMacro = macro;
    g_recording = 1;
    RebuildEventList(macro);
}

// Removes `vk` from the held keys; false when it is not held.
bool ReleaseHeldKey(uint8_t vk)
{
    uint8_t* begin = g_recordHeldKeys.data();
    uint8_t* end = begin + g_recordHeldKeyCount;
    uint8_t* held = std::find(begin, end, vk);
    if (held == end)
        return false;
    // Closes the gap so that the held keys stay packed at the front and the count is also the next
    // free index.
    std::copy(held + 1, end, held);
    *(end - 1) = 0;
    --g_recordHeldKeyCount;
    return true;
}

} // namespace

bool StopRecording()
{
    if (g_recording == 0)
        return false;
    g_recording = 0;
    if (IsUserMacro(g_recordingMacro)) {
        MacroRecord& record = g_macros[g_recordingMacro];
        {
            std::lock_guard lock(g_macroMutex);
            record.eventCount = uint8_t(g_recordedCount);
        }
        // The row is worked out from the record, so eventCount has to be stored before this.
        g_eventRow = LastEventRow(record);
        RebuildEventList(g_recordingMacro);
    }
    return true;
}

RecordingToggle ToggleRecording(int selectedMacro)
{
    if (StopRecording())
        return RecordingToggle::Stopped;
    if (g_macroCount <= 0)
        return RecordingToggle::Ignored;
    // A count above 0 makes macro 0 a valid fallback.
    StartRecording(IsUserMacro(selectedMacro) ? selectedMacro : 0);
    return RecordingToggle::Started;
}

bool RecordKeyMessage(const KeyInput& key)
{
    if (g_recording == 0 || key.autoRepeat || !HasEventCode(key.virtualKey) ||
        !IsUserMacro(g_recordingMacro))
        return false;
    const int message = MessageOf(key);
    const auto remember = [&] {
        g_lastKeyMessage = message;
        g_lastKeyCode = key.virtualKey;
        return false;
    };
    if (message == g_lastKeyMessage && key.virtualKey == g_lastKeyCode)
        return remember();
    if (g_recordedCount >= RECORD_MAX_EVENTS)
        return remember();
    if (key.down) {
        // A press beyond the limits is dropped, and so is its release, as an unheld key.
        if (g_downEventCount >= RECORD_MAX_PRESSES || g_recordHeldKeyCount >= RECORD_MAX_HELD_KEYS)
            return false;
        g_recordHeldKeys[g_recordHeldKeyCount++] = key.virtualKey;
    } else if (!ReleaseHeldKey(key.virtualKey)) {
        return false;
    }

    const int c = g_recordedCount;
    // Called for the first event too, since it sets the time the next delay is measured from.
    const uint16_t delay = DelaySinceLastEvent(key.timeMs);
    MacroRecord& record = g_macros[g_recordingMacro];
    {
        std::lock_guard lock(g_macroMutex);
        record.events[c] = {VirtualKeyToHid(key.virtualKey), key.down ? ACTION_DOWN : ACTION_UP};
        // delays[i] follows event i, so the time measured now belongs to the previous event: a
        // press at 1000 and a release at 1080 give delays[0] = 80, if RECORD_MAX_DELAY_MS allows
        // it. The new event's own delay holds the default until another event replaces it.
        if (c > 0)
            record.delays[c - 1] = delay;
        record.delays[c] = DEFAULT_EVENT_DELAY_MS;
    }
    AddEventRows(record, c);
    ++g_recordedCount;
    remember();
    return true;
}
