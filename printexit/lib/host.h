// The host that shows what needs a window, and the log for everything else.
#pragma once

#include <cstdint>

struct exit32_host;

namespace exit32 {

// One line to syslog and to stderr, printf style. priority: LOG_ERR, LOG_WARNING, LOG_INFO.
void logMessage(int priority, const char *format, ...) __attribute__((format(printf, 2, 3)));

void setHost(const exit32_host *host);
// A message box with an OK button through the host, or the log without one.
void showMessageBox(const char *text, const char *title);
// The modal failure dialog through the host, or the log without one.
void showFailureDialog(const char *caption, const char *text);
// The failure dialog's procedure: moves the window when it opens, ends it on any command.
void dialogMessage(void *window, uint32_t message, uintptr_t wparam);

} // namespace exit32
