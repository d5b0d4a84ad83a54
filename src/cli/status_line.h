// How tz608ctl tells the user a status: one line on standard error under the tool's name.
#pragma once

#include "core/platform/diag/status.h"

#include <vector>

// Writes "tz608ctl: " and the status's text in English or Chinese; nothing for success.
void PrintStatus(const Status& status, bool english);
// The same for each status, in order.
void PrintStatus(const std::vector<Status>& statuses, bool english);
