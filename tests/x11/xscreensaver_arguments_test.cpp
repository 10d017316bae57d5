// XScreenSaver's ways of naming a window, turned into the host's own
// arguments; and the command line the host then reads.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>

#include "host/saver_frame.h"
#include "host/xscreensaver.h"
#include "winapi_ext_kernel.h"

namespace {

constexpr uintptr_t kRoot = 0x1E3;
constexpr uintptr_t kScreenSized = 0x400001;  // covers the screen; others do not

uintptr_t Root() { return kRoot; }
bool Covers(uintptr_t number) { return number == kScreenSized || number == kRoot; }

struct Case {
  const char* arguments;
  const char* variable;  // XSCREENSAVER_WINDOW, or null
  const char* expected;  // "" when the conventions do not apply
};

const Case kCases[] = {
    // The program's own arguments are left to the host.
    {"", nullptr, ""},
    {"/s", nullptr, ""},
    {"/p 1234", nullptr, ""},
    {"-c", "0x400001", ""},
    {"/s", "0x400001", ""},
    // -window-id, hex or decimal, one dash or two; it beats -root.
    {"-window-id 0x2a", nullptr, "/p 42"},
    {"-window-id 0X2A", nullptr, "/p 42"},
    {"--window-id 42", nullptr, "/p 42"},
    {"-window-id 4194305", nullptr, "-p 4194305"},
    {"-root -window-id 42", "0x400001", "/p 42"},
    {"-window-id\t0x2a", nullptr, "/p 42"},
    // A number that cannot be read names no window.
    {"-window-id", nullptr, "/p 0"},
    {"-window-id 12ab", nullptr, "/p 0"},
    {"-window-id 0x", nullptr, "/p 0"},
    {"-window-id 0x100000000", nullptr, "/p 0"},
    {"-window-id -5", nullptr, "/p 0"},
    // -root: the daemon's window when the variable names one, else the root.
    {"-root", "0x400001", "-p 4194305"},
    {"--root", "0x2a", "/p 42"},
    {"-root", nullptr, "-p 483"},
    {"-root", "", "-p 483"},
    {"-root", "nonsense", "/p 0"},
    // Started by the daemon with no arguments at all.
    {"", "0x400001", "-p 4194305"},
};

TEST(XScreenSaverArgumentsTest, MapsEachConventionToTheHostsArguments) {
  for (const Case& c : kCases) {
    XScreenSaverSystem system = {c.variable, Root, Covers, false, nullptr};
    EXPECT_EQ(XScreenSaverArguments(c.arguments, system), c.expected)
        << "arguments \"" << c.arguments << "\", XSCREENSAVER_WINDOW "
        << (c.variable ? c.variable : "(unset)");
  }
}

constexpr uintptr_t kFrame = 0x10020;
uintptr_t Frame() { return kFrame; }
uintptr_t NoFrame() { return 0; }

// -window is the full saver in a frame of ours, whatever the frame's size;
// a window named otherwise comes first.
TEST(XScreenSaverArgumentsTest, WindowOpensAFrameUnlessAWindowIsNamed) {
  const struct {
    const char* arguments;
    const char* variable;
    uintptr_t (*open)();
    const char* expected;
  } cases[] = {
      {"", nullptr, Frame, "-p 65568"},
      {"", "0x400001", Frame, "-p 65568"},
      {"-root", nullptr, Frame, "-p 483"},
      {"-window-id 42", nullptr, Frame, "/p 42"},
      {"", nullptr, NoFrame, "/p 0"},
  };
  for (const auto& c : cases) {
    XScreenSaverSystem system = {c.variable, Root, Covers, true, c.open};
    EXPECT_EQ(XScreenSaverArguments(c.arguments, system), c.expected) << c.arguments;
  }
}

TEST(XScreenSaverArgumentsTest, FramePlaceFollowsGeometryElseCentresTheDefaultSize) {
  const struct {
    WindowGeometry geometry;
    RECT expected;
  } cases[] = {
      {{}, {320, 180, 1600, 900}},
      {{1, 640, 480, 0, 0, 0, 0, 0}, {640, 300, 1280, 780}},
      {{1, 100, 50, 1, 5, 6, 1, 1}, {1815, 1024, 1915, 1074}},
      {{0, 0, 0, 1, 10, 20, 0, 0}, {10, 20, 1290, 740}},
  };
  for (const auto& c : cases) {
    RECT r = FramePlace(c.geometry, 1920, 1080);
    EXPECT_TRUE(r.left == c.expected.left && r.top == c.expected.top &&
                r.right == c.expected.right && r.bottom == c.expected.bottom)
        << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
  RECT small = FramePlace({}, 800, 600);
  EXPECT_TRUE(small.left == 0 && small.top == 0 && small.right == 800 && small.bottom == 600);
}

// Without a display the number names no window of this display, so the
// miniature form is chosen; the program's name stays as it was.
TEST(XScreenSaverArgumentsTest, RewritesOnlyTheArgumentsOfTheCommandLine) {
  unsetenv("DISPLAY");
  unsetenv("XSCREENSAVER_WINDOW");
  setenv("QUIBEX_BACKEND", "headless", 1);
  const struct {
    const char* line;
    const char* expected;
  } lines[] = {
      {"\\usr\\bin\\quibex -window-id 0x2a", "\\usr\\bin\\quibex /p 42"},
      {"\"\\opt\\my savers\\quibex\" --window-id 42", "\"\\opt\\my savers\\quibex\" /p 42"},
      {"\\usr\\bin\\quibex /s", "\\usr\\bin\\quibex /s"},
  };
  for (const auto& l : lines) {
    WinapiSetCommandLine(l.line);
    ApplyXScreenSaverConventions();
    EXPECT_STREQ(GetCommandLineA(), l.expected) << "from " << l.line;
  }
  WinapiSetCommandLine(nullptr);
}

}  // namespace

// Only the saver's windows go on the X display; the configuration dialog
// has a display of its own. No display is opened to decide.
TEST(XScreenSaverArgumentsTest, ChoosesTheXDisplayForTheSaverModesOnly) {
  const struct {
    const char* line;
    const char* backend;  // QUIBEX_BACKEND afterwards, or null
  } lines[] = {
      {"quibex", nullptr},     {"quibex -c", nullptr}, {"quibex /a 5", nullptr},
      {"quibex /s", "x11"},    {"quibex -p 5", "x11"}, {"quibex /l 5", "x11"},
  };
  setenv("DISPLAY", ":7777", 1);
  for (const auto& l : lines) {
    unsetenv("QUIBEX_BACKEND");
    WinapiSetCommandLine(l.line);
    ApplyXScreenSaverConventions();
    const char* backend = std::getenv("QUIBEX_BACKEND");
    if (l.backend)
      EXPECT_STREQ(backend, l.backend) << l.line;
    else
      EXPECT_EQ(backend, nullptr) << l.line;
  }
  // Without a display the X backend is still the one chosen: it then ends
  // the program with a message, where the headless one would run unseen.
  unsetenv("DISPLAY");
  unsetenv("QUIBEX_BACKEND");
  WinapiSetCommandLine("quibex /s");
  ApplyXScreenSaverConventions();
  EXPECT_STREQ(std::getenv("QUIBEX_BACKEND"), "x11") << "quibex /s without DISPLAY";
  unsetenv("QUIBEX_BACKEND");
  WinapiSetCommandLine(nullptr);
}
