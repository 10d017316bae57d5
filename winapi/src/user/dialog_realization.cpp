// Which realisation shows dialogs: GTK when QUIBEX_DIALOGS says "gtk" or,
// unset, when there is a display and GTK starts; else headless.
#include <cstdlib>
#include <cstring>

#include <winapi_ext_dialog.h>

#include "user/dialog.h"

namespace winapi::dialog {
namespace {

enum class Choice { kUndecided, kHeadless, kDisplay };
Choice g_choice = Choice::kUndecided;
// Kept once created, so switching to headless and back reuses the same object.
Realization* g_display;

// A setting other than the two exact words counts as unset, and the display variables decide.
bool DisplayWanted() {
  const char* setting = std::getenv("QUIBEX_DIALOGS");
  if (setting && std::strcmp(setting, "headless") == 0) return false;
  if (setting && std::strcmp(setting, "gtk") == 0) return true;
  return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY");
}

}  // namespace

Realization* ActiveRealization() {
  if (g_choice == Choice::kUndecided) {
    // Set before GTK is tried, so that a failed start is remembered and later calls do not try
    // again.
    g_choice = Choice::kHeadless;
    if (DisplayWanted()) {
      if (!g_display) g_display = CreateGtkRealization();
      if (g_display) g_choice = Choice::kDisplay;
    }
  }
  return g_choice == Choice::kDisplay ? g_display : nullptr;
}

}  // namespace winapi::dialog

using namespace winapi::dialog;

BOOL WinapiDialogsShown(void) { return ActiveRealization() != nullptr; }

// Overrides the environment's choice. Asking for the display tries GTK again if it has not started
// yet, and falls back to headless when that fails.
void WinapiUseHeadlessDialogs(BOOL headless) {
  if (headless) {
    g_choice = Choice::kHeadless;
    return;
  }
  if (!g_display) g_display = CreateGtkRealization();
  g_choice = g_display ? Choice::kDisplay : Choice::kHeadless;
}
