// The two device threads and the hand-over between them.
//
// InputReportThread reads the mouse's input reports and hands a button press to
// DeviceEventThread through g_deviceEventCode and g_deviceEventPending, with a copy of the
// report that carried it; presses and releases that arrive while an event is handled become
// g_macroStopRequest. Only the reader sets the flags and only the worker clears them, both under
// g_handOverMutex. The worker sleeps until the reader wakes it, rather than polling.
#pragma once

#include "core/model/settings_model.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

constexpr uint8_t INPUT_REPORT_ID = 6;
constexpr uint8_t EVENT_CODE_BASE = 240; // a button event carries 240 + device button number
constexpr uint8_t EVENT_RELEASED = 0x80; // byte 2 of a release

// The reader's buffer, and the copy of the report that carried the event being handled (taken
// at hand-over; the worker reads it while g_deviceEventPending is 1).
extern std::array<uint8_t, REPORT_BUFFER_SIZE> g_inputReport;
extern std::array<uint8_t, REPORT_BUFFER_SIZE> g_eventReport;

// What the reader does with one input report of `length` bytes.
void HandleInputReport(const uint8_t* report, size_t length);

// Carries out the event whose report is in g_eventReport: DPI and report-rate follow-ups, then
// the button's function. Leaves the hand-over flags alone.
void HandleDeviceEvent(uint8_t eventCode);

// Consumer-page usage of multimedia function code 21..30; 0 for any other code.
uint16_t GetConsumerUsage(int32_t functionCode);

// The thread procedures; they run until StopDeviceThreads.
void InputReportThread();
void DeviceEventThread();

// Clears the hand-over flags and starts both threads (reader first), each raised as
// RaiseDeviceThread describes; while they run, a further call does nothing. ExitDriver stops
// them, as do the window's end and the process's exit: a wait of the worker ends at once, and
// the read channel is closed, the only way to end a blocked read. Once stopped, they may be
// started again.
void StartDeviceThreads();
void StopDeviceThreads();
