// Temporary: backends still to come.
#include "platform/hid_channel.h"
#include <cerrno>
std::vector<std::string> HidrawEnumerate()
{
    return {};
}
// Fails with ENOENT, the code for a path that does not exist; e is written unconditionally, so it
// must not be null.
std::unique_ptr<HidChannel> HidrawOpen(const HidInterfacePath&, HidAccess, int* e)
{
    *e = ENOENT;
    return nullptr;
}
std::vector<std::string> VirtualEnumerate()
{
    return {};
}
std::unique_ptr<HidChannel> VirtualOpen(const HidInterfacePath&, HidAccess, int* e)
{
    *e = ENOENT;
    return nullptr;
}
std::optional<HidDescriptorInfo> ParseHidDescriptor(const uint8_t*, size_t)
{
    return std::nullopt;
}
struct HidMonitor::State {};
// The callback is not kept, so it is never called, which matches IsWatching returning false.
HidMonitor::HidMonitor(HidChangeCallback) {}
HidMonitor::~HidMonitor() = default;
bool HidMonitor::IsWatching() const
{
    return false;
}
