// Stand-in for the application the exit library starts: writes its working folder and its
// arguments (argv[0] included), one a line, into a new file "record-<pid>" of the folder named by
// EXIT32_TEST_RECORDS. The file appears complete (written aside, then renamed). When
// EXIT32_TEST_HOLD names a file, it then stays running while that file exists (at most a minute),
// like a client whose window is still open.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char **argv)
{
    const char *folder = std::getenv("EXIT32_TEST_RECORDS");
    if (!folder)
        return 2;
    char cwd[4096];
    std::string text = getcwd(cwd, sizeof cwd) ? cwd : "?";
    text += '\n';
    for (int i = 0; i < argc; ++i)
        text += std::string(argv[i]) + '\n';
    const std::string name = std::string(folder) + "/record-" + std::to_string(getpid());
    const std::string aside = std::string(folder) + "/.writing-" + std::to_string(getpid());
    FILE *file = std::fopen(aside.c_str(), "w");
    if (!file)
        return 1;
    std::fputs(text.c_str(), file);
    if (std::fclose(file) != 0)
        return 1;
    if (std::rename(aside.c_str(), name.c_str()) != 0)
        return 1;
    if (const char *hold = std::getenv("EXIT32_TEST_HOLD"))
        for (int i = 0; i < 1200 && access(hold, F_OK) == 0; ++i)
            usleep(50000);
    return 0;
}
