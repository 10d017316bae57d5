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

// Inside a function, so that it exists whenever a call comes.
Record& TheRecord() {
  static Record record;
  return record;
}

// A sound file larger than this is not a sound the program plays.
const off_t kMaxWaveBytes = 64 << 20;

// Only a regular file is read, and without blocking on the way in, so that
// a FIFO or a device under the name cannot hold the caller. The bytes go
// straight into the string: the caller's stack may be small.
bool ReadSoundFile(const char* path, std::string* bytes) {
  int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return false;
  struct stat st;
  bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size <= kMaxWaveBytes;
  const size_t kStep = 65536;
  while (ok) {
    size_t have = bytes->size();
    bytes->resize(have + kStep);
    ssize_t n = read(fd, &(*bytes)[have], kStep);
    bytes->resize(have + (n > 0 ? (size_t)n : 0));
    if (n > 0 && bytes->size() <= (size_t)kMaxWaveBytes) {
      continue;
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
  Record& record = TheRecord();
  record.on = true;
  record.play = play != FALSE;
  record.calls.clear();
}

void WinapiSoundStopRecording(void) {
  TheRecord().on = false;
  TheRecord().play = true;
}

int WinapiSoundCallCount(void) { return (int)TheRecord().calls.size(); }

static const SoundCall* CallAt(int index) {
  const std::vector<SoundCall>& calls = TheRecord().calls;
  return index >= 0 && index < (int)calls.size() ? &calls[(size_t)index] : nullptr;
}

const char* WinapiSoundCallText(int index) {
  const SoundCall* call = CallAt(index);
  return call && call->has_text ? call->text.c_str() : nullptr;
}

DWORD WinapiSoundCallFlags(int index) {
  const SoundCall* call = CallAt(index);
  return call ? call->flags : 0;
}

void WinapiSoundSetObserver(WinapiSoundObserver observer) { TheRecord().observer = observer; }

DWORD WinapiSoundPendingBytes(void) { return PendingWaveBytes(); }

BOOL WINAPI PlaySoundA(LPCSTR sound, HMODULE, DWORD flags) {
  Record& record = TheRecord();
  if (record.on) {
    if (record.observer) record.observer(sound, flags);
    record.calls.push_back(SoundCall{sound != nullptr, sound ? sound : "", flags});
    if (!record.play) return TRUE;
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
