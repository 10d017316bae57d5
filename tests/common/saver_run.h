// One run of the real host and saver on the headless display with the test
// clock, from a settings file of the test's own: the saver starts, and at a
// chosen tick the run looks at it (the state, the screen) and closes it.
#pragma once
#include <windows.h>
#include <winapi_ext_kernel.h>
#include <winapi_ext_sound.h>
#include <winapi_ext_user.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "config/settings.h"
#include "host/host.h"
#include "saver/saver.h"

struct SaverLook {
  int value = -2;          // the run's value: 0 after the close
  int32_t frame_count = -1;
  int32_t dynamic = -1;
  int32_t preview = -1;
  DWORD sound_bytes = 0;   // of the sound playing at the look
  std::vector<uint32_t> screen;
  std::vector<DWORD> change_sounds;  // ticks after the start
  std::vector<std::string> sound_texts;
};

struct SaverRunOptions {
  int screen_width = 48, screen_height = 36;
  DWORD look_at = 305;  // ms after the start
  bool play_sounds = false;
  const char* command_line = "quibex.scr /s";
  // A preview in a host window of this size, with the platform's "/p N".
  bool preview = false;
  int host_width = 0, host_height = 0;
};

namespace saver_run {

inline SaverLook* g_look;
inline DWORD g_start;

inline void NoteSound(const char* text, DWORD) {
  g_look->sound_texts.push_back(text ? text : "(null)");
  SaverState* state = g_host.saver_window ? SaverStateOf(g_host.saver_window) : nullptr;
  if (state && text == state->settings.sound_change)
    g_look->change_sounds.push_back(GetTickCount() - g_start);
}

inline void CALLBACK Look(HWND, UINT, UINT_PTR id, DWORD) {
  KillTimer(nullptr, id);
  HWND window = g_host.saver_window;
  if (SaverState* state = window ? SaverStateOf(window) : nullptr) {
    g_look->frame_count = state->frame_count;
    g_look->dynamic = state->settings.dynamic;
    g_look->preview = state->preview;
  }
  g_look->sound_bytes = WinapiSoundPendingBytes();
  WinapiPixels screen;
  if (WinapiScreenSurface(&screen))
    for (int y = 0; y < screen.height; ++y)
      g_look->screen.insert(g_look->screen.end(), screen.bits + y * screen.stride,
                            screen.bits + y * screen.stride + screen.width);
  // As the host's close does: the window goes, and the exit sound with it.
  if (window) DestroyWindow(window);
}

}  // namespace saver_run

// Runs the saver on `settings` (the file's bytes; null: no file).
inline SaverLook RunSaverOn(const char* settings, const SaverRunOptions& options = {}) {
  SaverLook look;
  WinapiResetUser();
  WinapiResetKernel();
  WinapiUseTestClock(TRUE);
  WinapiSetScreenSize(options.screen_width, options.screen_height);
  WinapiSoundRecord(options.play_sounds ? TRUE : FALSE);
  saver_run::g_look = &look;
  WinapiSoundSetObserver(saver_run::NoteSound);
  HINSTANCE instance = GetModuleHandleA(nullptr);
  g_host = HostState{};
  g_host.instance = instance;
  g_playlist = Playlist{};  // as in a fresh process
  char path[260];
  SettingsPath(path);
  std::remove(path);
  if (settings) {
    std::string folder(path, std::strrchr(path, '/'));
    for (size_t slash = 1; slash != std::string::npos;) {
      slash = folder.find('/', slash + 1);
      mkdir(folder.substr(0, slash).c_str(), 0700);
    }
    if (FILE* f = std::fopen(path, "wb")) {
      std::fputs(settings, f);
      std::fclose(f);
    }
  }
  std::string line = options.command_line;
  DWORD_PTR host = 0;
  if (options.preview) {
    host = WinapiCreateForeignWindow(0, 0, options.host_width, options.host_height);
    line = "quibex.scr /p " + std::to_string(host);
  }
  WinapiSetCommandLine(line.c_str());
  saver_run::g_start = GetTickCount();
  SetTimer(nullptr, 0, options.look_at, saver_run::Look);
  // A run that nothing closes ends here with 77.
  WinapiQuitAt(saver_run::g_start + options.look_at + 1000, 77);
  look.value = RunHostMode(ReadArguments(SkipProgramName(line.c_str())));
  if (host) WinapiDestroyForeignWindow(host);
  WinapiSoundSetObserver(nullptr);
  WinapiSoundStopRecording();
  PlaySoundA(nullptr, nullptr, 0);
  return look;
}
