/*
 * Puts the hidraw and virtual backends behind one set of calls on integer handles. HidOpen parses
 * the path, lets the matching backend make a channel and files it in a table under a new handle.
 * Later calls look the channel up there, and transfers also check the access it was opened with
 * before passing the data on. The mutex guards the table and the handle counter but is not held
 * during a transfer, so HidClose can get in and wake a blocked HidRead. HidClaimDevice works from
 * the path alone and needs no open handle.
 */
#include "core/platform/hid/hid.h"

#include "core/platform/diag/hex_text.h"
#include "core/platform/diag/trace.h"
#include "core/platform/hid/hid_channel.h"
#include "core/platform/hid/wire/virtual_socket.h"
#include "core/platform/os/lock_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <unistd.h>

namespace {

// Open channels by handle. A call takes its own reference to the channel, so a close on another
// thread never pulls the channel out from under a blocked read.
std::mutex g_channelsMutex;
std::map<HidHandle, std::shared_ptr<HidChannel>> g_channels;
// Counts up and takes no number back after a close, so a stale handle finds no channel instead of
// a newer one. Starts at 1 because 0 means unset.
HidHandle g_nextHandle = 1;

std::shared_ptr<HidChannel> FindChannel(HidHandle handle)
{
    std::lock_guard lock(g_channelsMutex);
    auto it = g_channels.find(handle);
    return it == g_channels.end() ? nullptr : it->second;
}

// One line per transfer, written after it with its result: a report the device did not take
// carries the error, so it never reads as sent.
void Trace(const char* kind, const uint8_t* data, size_t size, int result)
{
    if (!TraceEnabled())
        return;
    std::string line = kind;
    if (size > 0)
        line += " " + FormatHex(data, size);
    if (result < 0)
        line +=
            std::string(" failed: ") + std::strerror(-result) + " (" + std::to_string(result) + ")";
    TraceLine(line);
}

bool ReportBelongsToCollection(const HidChannel& channel, const std::vector<uint8_t>& report)
{
    // Without report IDs nothing in a report tells its collection, so it is accepted as it is.
    if (!channel.usesReportIds)
        return true;
    if (report.empty())
        return false;
    const auto& ids = channel.collection.inputReportIds;
    return std::find(ids.begin(), ids.end(), report[0]) != ids.end();
}

} // namespace

std::string FormatInterfacePath(HidBackend backend, const std::string& location, int collection)
{
    char suffix[16];
    // The number is padded to two digits but not cut: collection 2 gives "#col02", collection 100
    // gives "#col100".
    std::snprintf(suffix, sizeof suffix, "#col%02d", collection);
    return (backend == HidBackend::Hidraw ? "hidraw:" : "virtual:") + location + suffix;
}

std::optional<HidInterfacePath> ParseInterfacePath(const std::string& path)
{
    HidInterfacePath parsed;
    std::string rest;
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (path.rfind("hidraw:", 0) == 0) {
        parsed.backend = HidBackend::Hidraw;
        rest = path.substr(7);
    } else if (path.rfind("virtual:", 0) == 0) {
        parsed.backend = HidBackend::Virtual;
        rest = path.substr(8);
    } else {
        return std::nullopt;
    }
    // The last "#col" counts, so the location may contain that text itself. A match at 0 would
    // leave the location empty.
    size_t hash = rest.rfind("#col");
    if (hash == std::string::npos || hash == 0)
        return std::nullopt;
    std::string number = rest.substr(hash + 4);
    // Three digits at most keep std::stoi in range, and the digit test rules out the signs and
    // blanks it would accept.
    if (number.empty() || number.size() > 3 ||
        !std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    parsed.collection = std::stoi(number);
    if (parsed.collection < 1)
        return std::nullopt;
    parsed.location = rest.substr(0, hash);
    return parsed;
}

std::vector<std::string> HidEnumerateInterfaces(std::vector<HidUnreachableMouse>* unreachable)
{
    std::vector<std::string> paths = HidrawEnumerate();
    std::vector<std::string> virtualPaths = VirtualEnumerate(unreachable);
    paths.insert(paths.end(), virtualPaths.begin(), virtualPaths.end());
    return paths;
}

HidHandle HidOpen(const std::string& path, HidAccess access, int* openError)
{
    // Stays ENOENT when the path does not parse, since no backend is asked then.
    int error = ENOENT;
    std::unique_ptr<HidChannel> channel;
    if (auto parsed = ParseInterfacePath(path)) {
        channel = parsed->backend == HidBackend::Hidraw ? HidrawOpen(*parsed, access, &error)
                                                        : VirtualOpen(*parsed, access, &error);
    }
    if (openError != nullptr)
        *openError = channel ? 0 : error;
    if (!channel)
        return HID_HANDLE_FAILED;
    // Set before the channel enters the table, because transfers check it.
    channel->access = access;
    std::lock_guard lock(g_channelsMutex);
    HidHandle handle = g_nextHandle++;
    g_channels.emplace(handle, std::move(channel));
    return handle;
}

bool HidIsPermissionError(int openError)
{
    return openError == EACCES || openError == EPERM;
}

UniqueFd HidClaimDevice(const std::string& path, int* error)
{
    auto parsed = ParseInterfacePath(path);
    if (!parsed) {
        *error = ENOENT;
        return {};
    }
    if (parsed->backend == HidBackend::Virtual)
        return ClaimLockFile(VirtualLockPath(parsed->location), error);
    // O_CLOEXEC keeps the descriptor out of programs this process executes, which would otherwise
    // hold the node open too.
    UniqueFd fd(open(parsed->location.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!fd) {
        *error = errno;
        return {};
    }
    *error = LockExclusive(fd.Get());
    return *error == 0 ? std::move(fd) : UniqueFd();
}

void HidClose(HidHandle handle)
{
    std::shared_ptr<HidChannel> channel;
    {
        std::lock_guard lock(g_channelsMutex);
        auto it = g_channels.find(handle);
        if (it == g_channels.end())
            return;
        // Taking the channel out of the table makes new calls on the handle fail. A read still
        // blocked has its own reference, so the channel lives until both that read and this
        // function let go of it.
        channel = std::move(it->second);
        g_channels.erase(it);
    }
    channel->Wake();
}

bool HidGetAttributes(HidHandle handle, HidAttributes* attributes)
{
    // Answered from what was stored at opening, so a handle of any access will do, Probe included.
    auto channel = FindChannel(handle);
    if (!channel || attributes == nullptr)
        return false;
    *attributes = channel->attributes;
    return true;
}

bool HidGetCaps(HidHandle handle, HidCaps* caps)
{
    auto channel = FindChannel(handle);
    if (!channel || caps == nullptr)
        return false;
    const HidCollectionInfo& info = channel->collection;
    caps->usage = info.usage;
    caps->usagePage = info.usagePage;
    caps->inputReportByteLength = info.inputReportByteLength;
    caps->outputReportByteLength = info.outputReportByteLength;
    caps->featureReportByteLength = info.featureReportByteLength;
    return true;
}

int HidSetFeature(HidHandle handle, const uint8_t* data, size_t length)
{
    auto channel = FindChannel(handle);
    if (!channel || channel->access != HidAccess::Write)
        return -EBADF;
    // The length is returned as an int in which negative values mean errors, hence the upper
    // bound.
    if (data == nullptr || length == 0 || length > INT_MAX)
        return -EINVAL;
    const int result = channel->SendFeature(data, length);
    Trace("FEATURE", data, length, result);
    // The channel answers 0 for success; the caller gets the length instead.
    return result < 0 ? result : static_cast<int>(length);
}

int HidRead(HidHandle handle, uint8_t* buffer, size_t length)
{
    auto channel = FindChannel(handle);
    if (!channel || channel->access != HidAccess::Read)
        return -EBADF;
    if (buffer == nullptr || length > INT_MAX)
        return -EINVAL;
    std::vector<uint8_t> report;
    do {
        // exchange sets the flag and returns its old value in one step, so of several failing
        // reads only the first writes a line.
        if (const int result = channel->ReceiveReport(report); result < 0) {
            // A close is the caller's own doing; a device that went is said once.
            if (result != -ECANCELED && !channel->readFailureTraced.exchange(true))
                Trace("INPUT", nullptr, 0, result);
            return result;
        }
    } while (!ReportBelongsToCollection(*channel, report));
    // This puts the ID at index 0 for either kind of device: a report 05 06 without IDs becomes 00
    // 05 06.
    if (!channel->usesReportIds)
        report.insert(report.begin(), 0);
    // Comes after the insertion because the collection's length includes the ID byte: with a
    // length of 8, those three bytes gain five zeros. A longer report is not shortened here.
    if (report.size() < channel->collection.inputReportByteLength)
        report.resize(channel->collection.inputReportByteLength, 0);
    // A short buffer gets the front of the report, and the rest is dropped, not kept for the next
    // call.
    size_t stored = std::min(report.size(), length);
    std::memcpy(buffer, report.data(), stored);
    Trace("INPUT", buffer, stored, 0);
    return static_cast<int>(stored);
}

bool HidSamePath(const std::string& a, const std::string& b)
{
    // The sizes are compared first because std::equal reads as many characters from b as a has.
    // The unsigned parameters matter as well: tolower is not defined for negative characters.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

std::string HidInterfaceLocation(const std::string& path)
{
    auto parsed = ParseInterfacePath(path);
    return parsed ? parsed->location : std::string();
}

