// Linked into every native test program. ctest gives the tests that save
// settings a folder of their own (XDG_CONFIG_HOME); a program run by hand,
// without it, would write, and at its end remove, the user's own
// ~/.config/quibex/quibex.ini. It gets a folder beside itself instead
// before any test starts.
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

namespace {

struct OwnConfigFolder {
  OwnConfigFolder() {
    // A relative or empty value counts as none, as for the program.
    const char* given = getenv("XDG_CONFIG_HOME");
    if (given && given[0] == '/') return;
    char self[PATH_MAX];
    ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
    if (length <= 0) return;
    std::string folder(self, (size_t)length);
    setenv("XDG_CONFIG_HOME", (folder + "-config").c_str(), 1);
  }
};

const OwnConfigFolder g_own_config_folder;

}  // namespace
