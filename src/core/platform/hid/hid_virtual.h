// Inside the HID layer: the pieces of the virtual backend that the change monitor shares.
#pragma once

#include "core/platform/hid/hid.h"
#include "core/platform/hid/hid_descriptor.h"
#include "core/platform/os/unique_fd.h"
#include "core/platform/hid/wire/virtual_wire.h"

#include <optional>
#include <string>
#include <vector>

// A connection to a virtual mouse that has said hello.
struct VirtualGreeting {
    UniqueFd fd;
    VirtualFrameDecoder decoder; // holds whatever came after the hello
    HidAttributes attributes;
    HidDescriptorInfo descriptor;
};

// Connects (with the owner and peer checks) and reads the hello. Sets *error on failure.
std::optional<VirtualGreeting> GreetVirtualMouse(const std::string& socketPath, int* error);

// The announced sockets in dir, sorted by name: "*.sock" not starting with '.'.
std::vector<std::string> VirtualSocketPaths(const std::string& dir);
bool IsVirtualSocketName(const std::string& name);

// The interface paths of a virtual mouse with count collections.
std::vector<std::string> VirtualInterfacePaths(const std::string& socketPath, size_t count);

// How long the driver side waits for a virtual mouse to accept, greet or acknowledge; by default
// VIRTUAL_REPLY_TIMEOUT_MS. Returns the previous value. Tests shorten it to reach the timeout
// path quickly.
int SetVirtualReplyTimeout(int timeoutMs);
