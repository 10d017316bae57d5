// PlaySoundA for wave files. The text is a file name and nothing else: it
// is opened as a path, never looked up, expanded or handed to a shell. A
// text that names no readable wave file ("NO", "", a folder, anything that
// is not a wave) plays nothing and returns at once.
#include <windows.h>
#include <winapi_ext_sound.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "winmm/playback.h"

namespace {

struct SoundCall {
  bool has_text;
  std::string text;
  DWORD flags;
};

struct Record {
  bool on = false;
  bool play = true;
  std::vector<SoundCall> calls;
  WinapiSoundObserver observer = nullptr;
};

Record g_record;

// A sound file larger than this is not a sound the program plays.
const off_t kMaxWaveBytes = 64 << 20;

// Only a regular file is read, and without blocking on the way in, so that
// a FIFO or a device under the name cannot hold the caller.
bool ReadSoundFile(const char* path, std::string* bytes) {
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxWaveBytes;
  char chunk[65536];
  while (ok) {
    ssize_t n = read(fd, chunk, sizeof chunk);
    if (n > 0 && bytes->size() + (size_t)n <= (size_t)kMaxWaveBytes) {
      bytes->append(chunk, (size_t)n);
    } else if (n == 0) {
      break;
    } else if (n > 0 || errno != EINTR) {
      ok = false;
    }
  }
  close(fd);
  return ok;
}

}  // namespace

void WinapiSoundRecord(BOOL play) {
  g_record.on = true;
  g_record.play = play != FALSE;
  g_record.calls.clear();
}

void WinapiSoundStopRecording(void) {
  g_record.on = false;
  g_record.play = true;
}

int WinapiSoundCallCount(void) { return (int)g_record.calls.size(); }

const char* WinapiSoundCallText(int index) {
  if (index < 0 || index >= (int)g_record.calls.size() || !g_record.calls[(size_t)index].has_text) {
    return nullptr;
  }
  return g_record.calls[(size_t)index].text.c_str();
}

DWORD WinapiSoundCallFlags(int index) {
  if (index < 0 || index >= (int)g_record.calls.size()) return 0;
  return g_record.calls[(size_t)index].flags;
}

void WinapiSoundSetObserver(WinapiSoundObserver observer) { g_record.observer = observer; }

DWORD WinapiSoundPendingBytes(void) { return PendingWaveBytes(); }

BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
  if (g_record.on) {
    if (g_record.observer) g_record.observer(sound, flags);
    g_record.calls.push_back(SoundCall{sound != nullptr, sound ? sound : "", flags});
    if (!g_record.play) return TRUE;
  }
  if (!sound) {
    StopWave();
    return TRUE;
  }
  // Sounds in memory or in resources are not played here.
  if (flags & (SND_MEMORY | SND_RESOURCE)) return FALSE;
  std::string bytes;
  if (!ReadSoundFile(sound, &bytes)) {
    StopWave();
    return FALSE;
  }
  return PlayWave(bytes, (flags & SND_ASYNC) == 0) ? TRUE : FALSE;
}
