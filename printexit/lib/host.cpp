#include "host.h"

#include "exit32.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <syslog.h>

namespace exit32 {
namespace {

std::mutex hostMutex;
exit32_host currentHost{};

// A copy, so that no lock is held while the host shows a window (which may call back).
exit32_host host()
{
    std::lock_guard lock(hostMutex);
    return currentHost;
}

} // namespace

void logMessage(int priority, const char *format, ...)
{
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // No openlog: the identity and options of the log belong to the process that loaded us.
    syslog(LOG_USER | priority, "exit32: %s", text);
    std::fprintf(stderr, "exit32: %s\n", text);
}

void setHost(const exit32_host *newHost)
{
    std::lock_guard lock(hostMutex);
    currentHost = newHost ? *newHost : exit32_host{};
}

void showMessageBox(const char *text, const char *title)
{
    const exit32_host h = host();
    if (h.message_box)
        h.message_box(h.context, text, title);
    else
        logMessage(LOG_ERR, "%s", text);
}

void showFailureDialog(const char *caption, const char *text)
{
    const exit32_host h = host();
    if (h.failure_dialog)
        h.failure_dialog(h.context, caption, text);
    else
        logMessage(LOG_ERR, "%s: %s", caption, text);
}

void dialogMessage(void *window, uint32_t message, uintptr_t wparam)
{
    const exit32_host h = host();
    if (message == EXIT32_WM_INITDIALOG) {
        if (h.move_window)
            h.move_window(h.context, window, 50, 50);
    } else if (message == EXIT32_WM_COMMAND) {
        if (h.end_dialog)
            h.end_dialog(h.context, window, static_cast<int>(wparam & 0xffffu));
    }
}

} // namespace exit32
