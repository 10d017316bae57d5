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
  DriveInfo drives[32];        // entry i for the letter A + i; 26..31 stay empty
  OSVERSIONINFOA os_version;
};

static_assert(sizeof(OSVERSIONINFOA) == 148, "GetVersionExA is told the record is 148 bytes");
static_assert(sizeof(MEMORYSTATUS) == 32, "GlobalMemoryStatus is told the record is 32 bytes");
static_assert(sizeof(SYSTEM_POWER_STATUS) == 12, "four bytes and two 32-bit times");

// The full-screen saver's rectangle in screen coordinates: the virtual
// screen, which holds every monitor and may start left of or above the
// primary one; the primary screen where the platform answers 0 for the
// virtual screen (the Windows 95 family before multiple monitors). Its
// size is the snapshot's screen size.
RECT SaverScreenRect();

// Fills the SystemSnapshot of the window's SaverState. Returns 1.
int CollectSystemSnapshot(HWND window);

// The same walk into any record: names, folders, version, the depth of a
// display context of `window` (the screen's when null), the screen size,
// the drives, mouse, processor, memory and power. Calls that fail leave
// their fields as they were, so `out` should start zero-filled. Returns 1.
int FillSystemSnapshot(HWND window, SystemSnapshot* out);

// The four drive and volume queries, as a table so that the walk can be
// run over drives made up for a test.
struct DriveQueries {
  DWORD(WINAPI* logical_drives)(void);
  UINT(WINAPI* drive_type)(LPCSTR root);
  BOOL(WINAPI* disk_free_space)(LPCSTR root, LPDWORD sectors_per_cluster,
                                LPDWORD bytes_per_sector, LPDWORD free_clusters,
                                LPDWORD total_clusters);
  BOOL(WINAPI* volume_information)(LPCSTR root, LPSTR volume_name, DWORD volume_name_size,
                                   LPDWORD serial_number, LPDWORD max_component_length,
                                   LPDWORD file_system_flags, LPSTR file_system_name,
                                   DWORD file_system_name_size);
};
extern const DriveQueries kPlatformDriveQueries;

// Probes every drive letter that the mask names and fills its entry;
// entries of absent letters get drive_type 0 and are otherwise left alone.
// The walk runs in the error mode SEM_FAILCRITICALERRORS; the caller's mode
// is restored after it.
void WalkDrives(const DriveQueries& queries, DriveInfo drives[32]);
