#include "saver/snapshot.h"

const DriveQueries kPlatformDriveQueries = {GetLogicalDrives, GetDriveTypeA, GetDiskFreeSpaceA,
                                            GetVolumeInformationA};

void WalkDrives(const DriveQueries& queries, DriveInfo drives[32]) {
  // A removable drive without its medium must fail its queries, not bring
  // up the system's "drive not ready" box over the saver.
  const UINT old_error_mode = SetErrorMode(SEM_FAILCRITICALERRORS);
  // Read once: a drive that appears during the walk waits for the next run.
  const DWORD mask = queries.logical_drives();
  for (int i = 0; i < 32; ++i) {
    DriveInfo& drive = drives[i];
    drive.drive_type = 0;
    if (!((mask >> i) & 1)) continue;

    const char root[4] = {(char)('A' + i), ':', '\\', 0};
    const UINT type = queries.drive_type(root);
    if (type >= DRIVE_REMOVABLE && type <= DRIVE_RAMDISK) drive.drive_type = (int32_t)type;

    DWORD sectors_per_cluster = 0, bytes_per_sector = 0, free_clusters = 0, total_clusters = 0;
    queries.disk_free_space(root, &sectors_per_cluster, &bytes_per_sector, &free_clusters,
                            &total_clusters);

    // The names get 255 of their 256 bytes, so they always end in a zero.
    DWORD max_component_length = 0;
    if (queries.volume_information(root, drive.volume_name, 255, nullptr, &max_component_length,
                                   nullptr, drive.file_system_name, 255) != 1)
      continue;
    drive.long_names = max_component_length == 255 ? 1 : 0;
    // Unsigned 32-bit products: a volume of 4 GiB or more keeps only the
    // low 32 bits of its size.
    const uint32_t cluster_bytes = (uint32_t)bytes_per_sector * (uint32_t)sectors_per_cluster;
    drive.total_bytes = (uint32_t)total_clusters * cluster_bytes;
    drive.free_bytes = (uint32_t)free_clusters * cluster_bytes;
  }
  SetErrorMode(old_error_mode);
}

RECT SaverScreenRect() {
  int width = GetSystemMetrics(SM_CXVIRTUALSCREEN), height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
  if (width <= 0 || height <= 0)
    return RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  int x = GetSystemMetrics(SM_XVIRTUALSCREEN), y = GetSystemMetrics(SM_YVIRTUALSCREEN);
  return RECT{x, y, x + width, y + height};
}

int FillSystemSnapshot(HWND window, SystemSnapshot* out) {
  DWORD size = sizeof out->user_name;
  GetUserNameA(out->user_name, &size);
  size = sizeof out->computer_name;
  GetComputerNameA(out->computer_name, &size);
  GetCurrentDirectoryA(sizeof out->current_dir, out->current_dir);
  GetWindowsDirectoryA(out->windows_dir, sizeof out->windows_dir);
  GetSystemDirectoryA(out->system_dir, sizeof out->system_dir);

  out->os_version.dwOSVersionInfoSize = sizeof(OSVERSIONINFOA);
  GetVersionExA(&out->os_version);

  if (HDC dc = GetDC(window)) {
    out->bits_per_pixel = GetDeviceCaps(dc, BITSPIXEL);
    ReleaseDC(window, dc);
  }

  const RECT screen = SaverScreenRect();
  out->screen_width = screen.right - screen.left;
  out->screen_height = screen.bottom - screen.top;

  WalkDrives(kPlatformDriveQueries, out->drives);

  out->mouse_present = GetSystemMetrics(SM_MOUSEPRESENT) != 0 ? 1 : 0;

  SYSTEM_INFO system_info = {};
  GetSystemInfo(&system_info);
  out->processor_type = system_info.dwProcessorType;

  MEMORYSTATUS memory = {};
  memory.dwLength = sizeof memory;
  GlobalMemoryStatus(&memory);
  out->total_phys = memory.dwTotalPhys;
  out->avail_phys = memory.dwAvailPhys;
  out->total_virtual = memory.dwTotalVirtual;
  out->avail_virtual = memory.dwAvailVirtual;

  out->power_valid = 0;
  if (GetSystemPowerStatus(&out->power_status) == 1) out->power_valid = 1;
  return 1;
}
