#include "kernel/termination.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>

namespace winapi {
namespace {

int g_pipe[2] = {-1, -1};
volatile sig_atomic_t g_requested = 0;
volatile sig_atomic_t g_received = 0;

void OnTerminate(int) {
  int saved = errno;
  g_requested = 1;
  g_received = 1;
  // The next one is not caught: a close that hangs cannot keep us alive.
  signal(SIGTERM, SIG_DFL);
  char byte = 1;
  if (write(g_pipe[1], &byte, 1) < 0) {
    // The pipe is full: the loop has a wake-up waiting already.
  }
  errno = saved;
}

}  // namespace

bool WatchTermination() {
  if (g_pipe[0] >= 0) return true;
  if (pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    g_pipe[0] = g_pipe[1] = -1;
    return false;
  }
  struct sigaction action = {};
  action.sa_handler = OnTerminate;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return sigaction(SIGTERM, &action, nullptr) == 0;
}

int TerminationFd() { return g_pipe[0]; }

bool TerminationPending() { return g_requested != 0; }

bool TerminationReceived() { return g_received != 0; }

static bool g_display_lost = false;

void NoteDisplayLost() { g_display_lost = true; }

bool DisplayLost() { return g_display_lost; }

// The flag is set before the byte is written, so a byte read here never
// hides an arrival from TakeTermination.
void DrainTermination() {
  if (g_pipe[0] < 0) return;
  char bytes[64];
  while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool TakeTermination() {
  if (!g_requested) return false;
  g_requested = 0;
  DrainTermination();
  return true;
}

}  // namespace winapi
