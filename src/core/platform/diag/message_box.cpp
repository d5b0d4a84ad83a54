/*
 * Keeps one process-wide handler behind a mutex and passes each message to it, or to standard
 * error while none is set.
 */
#include "core/platform/diag/message_box.h"

#include <cstdio>
#include <mutex>

namespace {
std::mutex g_handlerMutex;
MessageBoxHandler g_handler;
} // namespace

void SetMessageBoxHandler(MessageBoxHandler handler)
{
    std::lock_guard lock(g_handlerMutex);
    g_handler = std::move(handler);
}

void ShowMessageBox(const std::string& text)
{
    // Called on a copy, outside the lock, so a handler may itself call these functions.
    MessageBoxHandler handler;
    {
        std::lock_guard lock(g_handlerMutex);
        handler = g_handler;
    }
    if (handler)
        handler(text);
    else
        std::fprintf(stderr, "tz608: %s\n", text.c_str());
}
