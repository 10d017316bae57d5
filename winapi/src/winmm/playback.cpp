#include "winmm/playback.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

#include "kernel/termination.h"

namespace {

struct Device {
  bool tried = false;  // the audio library was started, or failed to start
  bool ready = false;
  SDL_AudioDeviceID id = 0;
  SDL_AudioSpec format{};  // the sound format it was opened for
};

Device g_device;

// The libraries below SDL (ALSA above all) print their own complaints on
// standard error when there is no device to play on, several lines each
// time; the caller learns of the failure from the result. While they start
// and open a device, standard error goes to /dev/null.
struct QuietStandardError {
  int kept = -1;
  QuietStandardError() {
    int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;
    std::fflush(stderr);
    kept = fcntl(2, F_DUPFD_CLOEXEC, 3);
    if (kept >= 0) dup2(null, 2);
    close(null);
  }
  ~QuietStandardError() {
    if (kept < 0) return;
    dup2(kept, 2);
    close(kept);
  }
};

bool StartAudio() {
  if (!g_device.tried) {
    g_device.tried = true;
    // SDL would otherwise take SIGINT and SIGTERM for its own quit event,
    // which no one here reads: Ctrl+C would no longer end the program.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    QuietStandardError quiet;
    g_device.ready = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  }
  return g_device.ready;
}

// One device for every sound; it is opened again only for a sound of
// another format, and the audio library converts to what the hardware takes.
bool OpenFor(const SDL_AudioSpec& format) {
  if (g_device.id && g_device.format.freq == format.freq && g_device.format.format == format.format &&
      g_device.format.channels == format.channels) {
    return true;
  }
  if (g_device.id) SDL_CloseAudioDevice(g_device.id);
  SDL_AudioSpec wanted = format;
  wanted.callback = nullptr;  // sounds are queued, not pulled
  wanted.userdata = nullptr;
  wanted.samples = 2048;
  SDL_AudioSpec obtained;
  {
    QuietStandardError quiet;
    g_device.id = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
  }
  g_device.format = wanted;
  if (!g_device.id) return false;
  g_device.format.samples = obtained.samples;
  return true;
}

Uint32 BytesPerSecond(const SDL_AudioSpec& format) {
  return (Uint32)format.freq * format.channels * (SDL_AUDIO_BITSIZE(format.format) / 8);
}

// Until the queue has gone to the device, then one device buffer more for
// the last of it to be heard. A device that stops taking sound (a server
// that hangs) cannot hold the caller much beyond the sound's own length,
// and a request to end the program (SIGTERM) cuts the sound short: the
// caller's loop, which would act on it, does not run meanwhile.
void WaitForEnd(Uint32 length) {
  Uint32 rate = BytesPerSecond(g_device.format);
  Uint64 duration_ms = rate ? (Uint64)length * 1000 / rate : 0;
  Uint64 give_up = SDL_GetTicks64() + 2 * duration_ms + 2000;
  while (SDL_GetQueuedAudioSize(g_device.id) > 0) {
    if (winapi::TerminationPending()) {
      SDL_ClearQueuedAudio(g_device.id);
      return;
    }
    if (SDL_GetTicks64() > give_up) {
      SDL_ClearQueuedAudio(g_device.id);
      return;
    }
    SDL_Delay(5);
  }
  if (g_device.format.freq > 0) SDL_Delay((Uint32)g_device.format.samples * 1000 / (Uint32)g_device.format.freq);
}

}  // namespace

bool PlayWave(const std::string& bytes, bool wait) {
  StopWave();
  if (!StartAudio()) return false;
  SDL_AudioSpec format;
  Uint8* samples = nullptr;
  Uint32 length = 0;
  SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), (int)bytes.size());
  if (!source || !SDL_LoadWAV_RW(source, 1, &format, &samples, &length)) return false;
  bool ok = OpenFor(format) && SDL_QueueAudio(g_device.id, samples, length) == 0;
  SDL_FreeWAV(samples);
  if (!ok) return false;
  SDL_PauseAudioDevice(g_device.id, 0);
  if (wait) WaitForEnd(length);
  return true;
}

void StopWave() {
  if (g_device.id) SDL_ClearQueuedAudio(g_device.id);
}

DWORD PendingWaveBytes() { return g_device.id ? SDL_GetQueuedAudioSize(g_device.id) : 0; }
