// The four exit entry points: settings at document start, bands into the TIFF, and at document
// end the outcome in the settings file and the start of the configured application.
#include "exit32.h"

#include "host.h"
#include "launch.h"
#include "pagewriter.h"
#include "places.h"
#include "profile.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>

namespace {

using namespace exit32;

const char *const openFailedText =
    "Cannot open TIFF file. Check to make sure you have enough disk space.  You should have at "
    "least 50mb free.";
const char *const failureCaption = "Print Failure";
const char *const failureText =
    "There is not enough memory to complete the print job. Try using a smaller paper size or "
    "reducing the resolution in Print Setup. Color images require large amounts of memory at 300 "
    "and 600 DPI.";

// The library's one set of state, rebuilt at every document start.
struct State {
    bool inDocument = false;
    std::string tiffPath;
    std::string systemDirectory;
    bool launchWanted = true;
    std::string application;
    std::string applicationFlags;
    PageWriter writer;
};

State &state()
{
    static State instance;
    return instance;
}

// Removes the file at the TIFF path, only when it is a plain file (never a device or a folder
// that the setting may name); true when one was removed.
bool removeTiff(const std::string &path)
{
    struct stat info{};
    if (lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    if (unlink(path.c_str()) == 0)
        return true;
    logMessage(LOG_ERR, "cannot remove %s: %s", path.c_str(), std::strerror(errno));
    return false;
}

void recordWritten(const std::string &value)
{
    writeProfileString(settingsFilePath(), "File", "Written", value);
}

void startApplication(const State &s)
{
    // Without an application the desktop opens the TIFF with the program it associates with it.
    const std::vector<std::string> argv =
        s.application.empty()
            ? std::vector<std::string>{"xdg-open", s.tiffPath}
            : [&] {
                  std::vector<std::string> all{s.application};
                  for (std::string &argument : applicationArguments(s.applicationFlags, s.tiffPath))
                      all.push_back(std::move(argument));
                  return all;
              }();
    startDetached(argv, s.systemDirectory);
}

} // namespace

extern "C" {

int startDocExit(void)
{
    State &s = state();
    if (s.inDocument)
        logMessage(LOG_WARNING, "a new document starts before %s was ended; that file is closed",
                   s.tiffPath.c_str());
    s.writer.startDocument();
    s.launchWanted = true;
    s.systemDirectory = systemDirectory();
    const Profile settings = Profile::load(settingsFilePath());
    s.tiffPath = settings.value("File", "Path", s.systemDirectory + "/NEDIP.TIF");
    // The setting is read into room for four characters: only exactly "0" switches it off.
    if (settings.value("Options", "RunViewer", "1").substr(0, 4) == "0")
        s.launchWanted = false;
    s.application = settings.value("Options", "Application", "");
    s.applicationFlags = settings.value("Options", "Appliflag", "");
    s.inDocument = true;
    return EXIT32_OK;
}

int startPageExit(void)
{
    state().writer.startPage();
    return EXIT32_OK;
}

int endPageExit(const void *bits, int32_t rows, int32_t width, int bitsPerPixel, int resolution,
                int moreBands)
{
    State &s = state();
    if (!s.inDocument) {
        logMessage(LOG_ERR, "band refused: no document was started");
        return EXIT32_WRITE_FAILED;
    }
    if (!s.writer.wasOpened() && !s.writer.open(s.tiffPath)) {
        s.writer.setDocumentFailed();
        showMessageBox(openFailedText, "");
        return EXIT32_OPEN_FAILED;
    }
    return s.writer.addBand(bits, rows, width, bitsPerPixel, resolution, moreBands != 0);
}

int endDocExit(int status)
{
    State &s = state();
    if (!s.inDocument) {
        logMessage(LOG_ERR, "end of a document that was not started: nothing recorded");
        return EXIT32_OK;
    }
    s.inDocument = false;
    if (!s.writer.close())
        s.writer.setDocumentFailed();
    // Part of the document is missing from the file: it must never go out as a fax. The
    // incomplete file is removed (which also gives back the disk it filled).
    const bool incomplete = s.writer.documentFailed();
    if (incomplete) {
        logMessage(LOG_ERR, "%s could not be written completely: the print job failed",
                   s.tiffPath.c_str());
        if (s.writer.wasOpened())
            removeTiff(s.tiffPath);
    }

    if (status == EXIT32_JOB_ABORTED || status == EXIT32_JOB_FAILED || incomplete) {
        showFailureDialog(failureCaption, failureText);
        recordWritten(status == EXIT32_JOB_ABORTED ? "ABORTED" : "FAILED");
        return EXIT32_OK;
    }
    if (!s.writer.wasOpened() && removeTiff(s.tiffPath)) {
        // A document without pages: the file of an earlier document must not pass for it.
        logMessage(LOG_WARNING, "no page was printed: the earlier %s was removed", s.tiffPath.c_str());
    }
    recordWritten(s.tiffPath);
    if (s.launchWanted)
        startApplication(s);
    return EXIT32_OK;
}

intptr_t dlgproc(void *window, uint32_t message, uintptr_t wparam, intptr_t)
{
    dialogMessage(window, message, wparam);
    return 0;
}

void exit32_set_host(const struct exit32_host *host)
{
    setHost(host);
}

} // extern "C"
