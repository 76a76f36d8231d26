// Scaffold: the entry points answer without writing anything until the library lands.
#include "exit32.h"

extern "C" {
int startDocExit(void) { return EXIT32_OK; }
int startPageExit(void) { return EXIT32_OK; }
int endPageExit(const void *, int32_t, int32_t, int, int, int) { return EXIT32_OK; }
int endDocExit(int) { return EXIT32_OK; }
intptr_t dlgproc(void *, uint32_t, uintptr_t, intptr_t) { return 0; }
void exit32_set_host(const struct exit32_host *) {}
}
