// Prints whether the system believes a screen saver is running: 1 or 0.
#include <windows.h>

#include <cstdio>

int main() {
  BOOL running = FALSE;
  SystemParametersInfoA(SPI_GETSCREENSAVERRUNNING, 0, &running, 0);
  std::printf("%d\n", running ? 1 : 0);
  return 0;
}
