// The feature reports that write settings into the mouse and make it press keys.
//
// Every report goes out from the one 256-byte buffer g_featureReport. A report writes only its
// own bytes; every other byte keeps what the previous report left there (the mouse has always
// been sent the buffer this way). Byte 0 is the report ID, byte 1 the command. Composing a
// report and sending it happen under g_featureReportMutex, so reports of the window thread and
// of the event worker never mix. Sends are fire and forget.
#pragma once

#include "core/model/settings_model.h"

#include <array>
#include <cstdint>
#include <mutex>

constexpr uint8_t SETTINGS_REPORT_ID = 7;

constexpr uint8_t COMMAND_DPI = 0x09;
constexpr uint8_t COMMAND_BUTTON = 0x10;
constexpr uint8_t COMMAND_WHEEL = 0x11;
constexpr uint8_t COMMAND_FIRE_TIME = 0x12;
constexpr uint8_t COMMAND_LED = 0x13;
constexpr uint8_t COMMAND_KEYS = 0x15;
constexpr uint8_t COMMAND_MOUSE_BUTTONS = 0x16;
constexpr uint8_t COMMAND_CONSUMER = 0x17;
constexpr uint8_t COMMAND_EXIT = 0x20;

// Event codes of the mouse buttons in SendKeyEvent; key codes are HID keyboard usages below.
constexpr uint8_t MOUSE_BUTTON_CODE_BASE = 240;
constexpr uint8_t KEY_ACTION_PRESS = 1;
constexpr uint8_t KEY_ACTION_RELEASE = 2;

extern std::mutex g_featureReportMutex;
extern std::array<uint8_t, REPORT_BUFFER_SIZE> g_featureReport; // guarded by the mutex

// The code the mouse gets in a button report for function code f; sets *tracksDpi for the DPI
// functions 6, 15 and 16 and *cyclesReportRate for the report-rate function 14.
uint8_t DeviceFunctionCode(int32_t f, bool* tracksDpi, bool* cyclesReportRate);
// LED mode 0..3 as the mouse codes it (0, 3, 6, 7); other modes get 0.
uint8_t LedCode(uint8_t ledStatus);

// Single configuration reports, as SendAllSettings sends them.
void SendButtonReport(int button);
void SendWheelReport();
void SendDpiReport(int level);
void SendLedReport();
void SendFireTimeReport();

// Makes the mouse press (action 1) or release (action 2) a key (HID usage below 240) or a mouse
// button (240 left, 241 right, 242 middle) and sends what it now holds.
void SendKeyEvent(uint8_t code, uint8_t action);

// Lets go of every mouse button, then of every key, 10 ms apart (about 20 ms in all; at once
// when the device threads are stopping).
void ReleaseAllKeys();

// Presents one Consumer-page usage (report 0x17).
void SendConsumerReport(uint16_t usage);

// Lets go of every key, mouse button and consumer usage, then sends the exit report, all under
// one hold of g_featureReportMutex so that no other report comes between. Nothing is sent, and
// nothing changes, when the write channel failed to open.
void SendExitReports();
