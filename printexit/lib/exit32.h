/* The printer exit library: the printer driver hands it the rendered bands of each printed page;
 * it writes them into a multi-page TIFF, records the outcome in the driver's settings file and
 * starts the configured application (the client, to send the TIFF as a fax).
 *
 * Calls for one document: startDocExit, then for each page startPageExit and endPageExit once per
 * band, and endDocExit last. The state is the library's own (one document at a time).
 *
 * Files on this system:
 *   settings file  "NEDPRINT.INI" in ${XDG_CONFIG_HOME:-$HOME/.config}/qdmx
 *   system folder  ${XDG_CACHE_HOME:-$HOME/.cache}/qdmx: default place of "NEDIP.TIF" and the
 *                  working folder of the started application
 */
#ifndef QDMX_EXIT32_H
#define QDMX_EXIT32_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define EXIT32_API __attribute__((visibility("default")))

/* Results of endPageExit. */
#define EXIT32_OK 0
#define EXIT32_OPEN_FAILED (-1)  /* the TIFF could not be created; the band was dropped */
#define EXIT32_WRITE_FAILED (-2) /* a row could not be written (reported on the page's last band) */

/* Status values of endDocExit; any other value is success. */
#define EXIT32_JOB_ABORTED (-1)
#define EXIT32_JOB_FAILED (-2)

/* Window messages dlgproc understands. */
#define EXIT32_WM_INITDIALOG 0x0110u
#define EXIT32_WM_COMMAND 0x0111u

EXIT32_API int startDocExit(void);
EXIT32_API int startPageExit(void);
/* bits: the band's rows, top row first, each row padded to a multiple of 4 bytes; rows: rows in
 * the band; width: pixels per row; bitsPerPixel: 1 or 24; resolution: dots per inch of a 24-bit
 * band; moreBands: non-zero when further bands of the same page follow. */
EXIT32_API int endPageExit(const void *bits, int32_t rows, int32_t width, int bitsPerPixel,
                           int resolution, int moreBands);
EXIT32_API int endDocExit(int status);
/* The dialog procedure of the failure dialog: on EXIT32_WM_INITDIALOG it moves the window to
 * (50, 50), on EXIT32_WM_COMMAND it ends the dialog. Returns 0. */
EXIT32_API intptr_t dlgproc(void *window, uint32_t message, uintptr_t wparam, intptr_t lparam);

/* What needs a window is asked of the host that drives the library (the agent in the user's
 * session). Without a host, or for a hook left empty, the text goes to the log (syslog and
 * stderr). */
struct exit32_host {
    void *context;
    /* A message box with the text, the title and an OK button; returns when it is closed. */
    void (*message_box)(void *context, const char *text, const char *title);
    /* The failure dialog, modal: the host shows a window with the caption, the text and an OK
     * button, calls dlgproc(window, EXIT32_WM_INITDIALOG, 0, 0) when it opens and
     * dlgproc(window, EXIT32_WM_COMMAND, 1, 0) when OK is pressed, and returns when it closed. */
    void (*failure_dialog)(void *context, const char *caption, const char *text);
    /* Used by dlgproc on the host's window. */
    void (*move_window)(void *context, void *window, int x, int y);
    void (*end_dialog)(void *context, void *window, int result);
};

/* Sets the host (copied), or none with NULL. */
EXIT32_API void exit32_set_host(const struct exit32_host *host);

#ifdef __cplusplus
}
#endif

#endif
