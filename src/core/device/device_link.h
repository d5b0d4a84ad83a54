// The link to the mouse: its two HID channels and their discovery.
//
// The mouse shows up as several HID interfaces with the same vendor and product IDs. Input
// reports are read from the collection on usage page 0xFF00 (the read channel) and feature
// reports go to the one on usage page 0xFF01 (the write channel). FindMouse walks the system's
// interfaces, recognises the mouse and opens both; StartWatchingDeviceChanges reports plugging
// and removal to whoever decides what to do about them.
#pragma once

#include "core/model/settings_model.h"
#include "core/platform/hid/hid.h"

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>

constexpr int MAX_INTERFACES = 100; // interface indices tried in one walk
constexpr uint16_t READ_USAGE_PAGE = 0xFF00;
constexpr uint16_t WRITE_USAGE_PAGE = 0xFF01;
constexpr uint16_t CHANNEL_USAGE = 1;

// The channels: HID_HANDLE_UNSET until the first walk, HID_HANDLE_FAILED when an open failed,
// else open. They stay open until the process ends.
extern std::atomic<HidHandle> g_hReadChannel;
extern std::atomic<HidHandle> g_hWriteChannel;

// Capabilities of the two collections and the path of the mouse interface last matched.
// Guarded by g_deviceLinkMutex: the walk writes them on the window thread while the reader and
// the worker read the transfer lengths.
extern std::mutex g_deviceLinkMutex;
extern HidCaps g_readCaps;
extern HidCaps g_writeCaps;
extern std::string g_devicePath;

// Transfer lengths, read under the mutex and capped at the 256-byte report buffers.
size_t ReadTransferLength();
size_t WriteTransferLength();

// True when the last attempt to open the write channel failed.
bool WriteChannelFailed();

// Walks the HID interfaces, claims the mouse's devices for this process and opens its
// channels; a channel it opens again replaces (and closes) the one it had. The walk ends once
// both channels are open; one that failed to open does not end it. Returns whether the mouse
// counts as present: the match state of the last interface examined, so a walk that ends
// without both channels depends on where the mouse stood. A mouse that another process drives
// is not opened: see BusyMouseNode.
bool FindMouse();

// Starts the device notifications: each one reaches onChange on the window thread (through
// PostToWindowThread). Once, on the start-up path; while watching, a further call does nothing.
void StartWatchingDeviceChanges(HidChangeCallback onChange);
bool IsWatchingDeviceChanges();

// Stops the device notifications (before the window that handles them goes).
void StopWatchingDeviceChanges();

// Closes both channels, gives up the claims and forgets the mouse, so that the next walk starts
// afresh (for tools and tests that find the mouse more than once in one process).
void CloseMouseChannels();

// True when both channels are open.
bool MouseChannelsOpen();

// True when the interface (of an arrival) has the mouse's vendor and product IDs.
bool HasMouseIds(const std::string& interfacePath);

// True when the interface lies on a device whose channel this process holds (any collection of
// a node, or of a virtual mouse, that the last walks claimed).
bool IsDrivenMouseNode(const std::string& interfacePath);

// True when the interface path of a device notification names the stored mouse interface.
bool MatchesMouseInterface(const std::string& interfacePath);

// A node with the mouse's IDs whose channel could not be opened for lack of access rights:
// the node's path as the system names it, empty when there was none in the last walks.
std::string DeniedMouseNode();

// The mouse's node (hidraw node or virtual mouse socket) when the last walk found it driven by
// another process; empty otherwise.
std::string BusyMouseNode();

// True when the opened interface belongs to a TZ-608 (the configured vendor and product IDs).
bool IsTz608Mouse(HidHandle probe);

// The commands that install the udev rule (60-tz608.rules, installed in /usr/lib/udev/rules.d,
// or written by the build into its packaging folder) and apply it to a plugged-in mouse.
inline constexpr const char* UDEV_RULE_STEPS =
    "sudo cp 60-tz608.rules /etc/udev/rules.d/ && sudo udevadm control --reload && "
    "sudo udevadm trigger";
