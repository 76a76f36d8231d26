#include "launch.h"

#include "host.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <syslog.h>
#include <unistd.h>
#include <linux/close_range.h>

extern char **environ;

namespace exit32 {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The words of the text; open tells whether the last word runs to the end of the text (the
// text does not end in a separating blank).
std::vector<std::string> splitWords(const std::string &text, bool &open)
{
    std::vector<std::string> words;
    std::size_t i = 0;
    const std::size_t n = text.size();
    open = false;
    while (true) {
        while (i < n && isBlank(text[i]))
            ++i;
        if (i == n)
            break;
        std::string word;
        bool quoted = false;
        while (i < n && (quoted || !isBlank(text[i]))) {
            if (text[i] == '\\') {
                std::size_t count = 0;
                while (i < n && text[i] == '\\') {
                    ++count;
                    ++i;
                }
                if (i < n && text[i] == '"') {
                    word.append(count / 2, '\\');
                    if (count % 2) {
                        word += '"';
                        ++i;
                    }
                } else {
                    word.append(count, '\\');
                }
            } else if (text[i] == '"') {
                if (quoted && i + 1 < n && text[i + 1] == '"') {
                    word += '"';
                    i += 2;
                } else {
                    quoted = !quoted;
                    ++i;
                }
            } else {
                word += text[i++];
            }
        }
        words.push_back(std::move(word));
        open = i == n;
    }
    return words;
}

// The file to execute: the name itself when it holds a slash, else the first executable file of
// that name on PATH.
bool findProgram(const std::string &name, std::string &program)
{
    if (name.find('/') != std::string::npos) {
        program = name;
        return access(program.c_str(), X_OK) == 0;
    }
    const char *pathVariable = std::getenv("PATH");
    const std::string path = pathVariable && *pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto colon = path.find(':', start);
        std::string folder = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (folder.empty())
            folder = ".";
        program = folder + "/" + name;
        struct stat info{};
        if (stat(program.c_str(), &info) == 0 && S_ISREG(info.st_mode) && access(program.c_str(), X_OK) == 0)
            return true;
        if (colon == std::string::npos)
            break;
        start = colon + 1;
    }
    errno = ENOENT;
    return false;
}

// Reports the failure of the last step to the waiting parent and ends the child; only calls
// that are safe after fork in a threaded process.
[[noreturn]] void failChild(int pipe, int step)
{
    const int report[2] = {step, errno};
    (void)!write(pipe, report, sizeof report);
    _exit(127);
}

} // namespace

std::vector<std::string> applicationArguments(const std::string &flags, const std::string &path)
{
    bool open = false;
    std::vector<std::string> arguments = splitWords(flags, open);
    if (open)
        arguments.back() += path;
    else
        arguments.push_back(path);
    return arguments;
}

bool startDetached(const std::vector<std::string> &argv, const std::string &folder)
{
    std::string program;
    if (argv.empty() || !findProgram(argv[0], program)) {
        logMessage(LOG_ERR, "cannot start %s: %s", argv.empty() ? "" : argv[0].c_str(),
                   std::strerror(errno));
        return false;
    }
    // Everything the children need is made here: after fork only plain system calls follow.
    std::vector<char *> arguments;
    for (const std::string &argument : argv)
        arguments.push_back(const_cast<char *>(argument.c_str()));
    arguments.push_back(nullptr);

    int report[2];
    if (pipe2(report, O_CLOEXEC) != 0) {
        logMessage(LOG_ERR, "cannot start %s: %s", program.c_str(), std::strerror(errno));
        return false;
    }
    enum Step { Fork = 1, Folder, Exec };
    const pid_t child = fork();
    if (child == 0) {
        close(report[0]);
        const pid_t grandchild = fork();
        if (grandchild < 0)
            failChild(report[1], Fork);
        if (grandchild > 0)
            _exit(0); // the grandchild is adopted by init, which reaps it
        setsid();
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        struct sigaction plain{};
        plain.sa_handler = SIG_DFL;
        for (int signal = 1; signal < NSIG; ++signal)
            sigaction(signal, &plain, nullptr);
        // The host's descriptors stay with the host (the report pipe closes on exec too).
        close_range(3, ~0u, CLOSE_RANGE_CLOEXEC);
        if (chdir(folder.c_str()) != 0)
            failChild(report[1], Folder);
        execve(program.c_str(), arguments.data(), environ);
        failChild(report[1], Exec);
    }
    close(report[1]);
    if (child < 0) {
        logMessage(LOG_ERR, "cannot start %s: %s", program.c_str(), std::strerror(errno));
        close(report[0]);
        return false;
    }
    int failure[2] = {0, 0};
    ssize_t got;
    do
        got = read(report[0], failure, sizeof failure);
    while (got < 0 && errno == EINTR);
    close(report[0]);
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
    if (got <= 0)
        return true; // the report pipe closed on exec
    const char *step = failure[0] == Folder ? "cannot enter the folder" : failure[0] == Fork ? "cannot fork" : "cannot run";
    logMessage(LOG_ERR, "cannot start %s: %s %s: %s", program.c_str(), step,
               failure[0] == Folder ? folder.c_str() : program.c_str(), std::strerror(failure[1]));
    return false;
}

} // namespace exit32
