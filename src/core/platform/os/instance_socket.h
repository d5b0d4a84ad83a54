// Where the running window utility listens: a socket named "CKPL_DUruvaApp" in a folder only
// this user may enter ($XDG_RUNTIME_DIR/tz608, or /tmp/tz608-<uid> without a runtime folder).
// The window side listens there; the command-line tool asks it to do things over it.
//
// Requests and replies are single lines: "show" is answered "shown"; "apply N" (N = 1..5) is
// answered "applied", "unsaved <reason>" when the mouse got the profile but it could not be saved,
// or "failed <reason>" when the window could not apply it. The running utility owns the
// profiles: "set N KEY=VALUE..." (keys as config.ini names them, values as numbers in their
// ranges, separated by single spaces) changes profile N there and is answered "stored",
// "refused <reason>" when the profile may not take those values (nothing changed), or
// "failed <reason>". "status" is answered "driving" while the utility has the mouse open, else
// "waiting".
#pragma once

#include "core/platform/os/unique_fd.h"

#include <cstddef>
#include <string>
#include <string_view>

// The words of those lines, without their '\n'.
inline constexpr std::string_view SHOW_REQUEST = "show";
inline constexpr std::string_view SHOWN_REPLY = "shown";
inline constexpr std::string_view APPLY_REQUEST = "apply "; // then the profile number
inline constexpr std::string_view APPLIED_REPLY = "applied";
inline constexpr std::string_view FAILED_REPLY = "failed "; // then the reason
// The profile reached the mouse, but saving it failed; then the reason.
inline constexpr std::string_view UNSAVED_REPLY = "unsaved ";
inline constexpr std::string_view SET_REQUEST = "set "; // then the profile and the values
inline constexpr std::string_view STORED_REPLY = "stored";
inline constexpr std::string_view REFUSED_REPLY = "refused "; // then the reason
inline constexpr std::string_view STATUS_REQUEST = "status";
inline constexpr std::string_view DRIVING_REPLY = "driving";
inline constexpr std::string_view WAITING_REPLY = "waiting";
// The longest request line, with its newline: a set of every key fits well.
inline constexpr size_t MAX_REQUEST_LINE = 1024;

// The folder's path; nothing is created or checked.
std::string InstanceFolderPath();

// Creates the folder with mode 0700 when missing and closes one of ours that is too open. False
// when it is not a real directory owned by this user (a link, another user's folder).
bool MakePrivateInstanceFolder(const std::string& folder);

// True when the folder exists as a real directory owned by this user and closed to others.
bool IsPrivateInstanceFolder(const std::string& folder);

std::string InstanceSocketPath(const std::string& folder);

enum class InstanceAnswer {
    NotRunning, // no utility listens (no folder, no socket, nobody accepts)
    Answered,   // *reply holds its answer line, without the newline
    NoAnswer,   // something listens but gave no line in time, or is not this user's
};

// Sends one request line to the running utility and waits up to timeoutMs for its answer line.
InstanceAnswer AskRunningInstance(const std::string& request, int timeoutMs, std::string* reply);

// Sends one request line on a connected socket and waits up to timeoutMs for the answer line:
// Answered, or NoAnswer when none came in time, the peer went or the answer is too long.
InstanceAnswer ExchangeRequestLine(int fd, const std::string& request, int timeoutMs,
                                   std::string* reply);

// Listens at path for connections of this user's processes: the socket file is open to its
// owner only and replaces whatever file was there (the caller holds the instance lock, so that
// can only be one a gone instance left). The descriptor does not block. None, with errno, when
// the path is too long or the socket cannot be made.
UniqueFd ListenInstanceSocket(const std::string& path);
