// Machine facts gathered once when the saver window is created; the system
// information effect prints them, and screen_width/screen_height are every
// effect's drawing area.
#pragma once
#include <windows.h>
#include <cstdint>

struct DriveInfo {
  int32_t long_names;          // 1 when the maximum name component length is 255
  char volume_name[256];
  char file_system_name[256];
  int32_t drive_type;          // DRIVE_REMOVABLE..DRIVE_RAMDISK, else 0
  uint32_t total_bytes;        // low 32 bits of the volume size
  uint32_t free_bytes;         // low 32 bits of the free space
};

struct SystemSnapshot {
  char user_name[256];
  char computer_name[256];
  char current_dir[260];
  char windows_dir[260];
  char system_dir[260];
  int32_t screen_width;
  int32_t screen_height;
  int32_t bits_per_pixel;
  int32_t mouse_present;
  uint32_t processor_type;
  uint32_t total_phys;
  uint32_t avail_phys;
  uint32_t total_virtual;
  uint32_t avail_virtual;
  int32_t power_valid;
  SYSTEM_POWER_STATUS power_status;
  DriveInfo drives[32];
  OSVERSIONINFOA os_version;
};

// Fills the SystemSnapshot of the window's SaverState. Returns 1.
int CollectSystemSnapshot(HWND window);
