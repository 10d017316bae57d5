// Monitors: what the backend's display reports, the primary first. A
// monitor's handle is its place in that list plus one, valid while the
// layout stays as it is.
#include "backend/backend.h"
#include "user/user.h"

using namespace winapi;

BOOL WINAPI EnumDisplayMonitors(HDC dc, LPCRECT clip, MONITORENUMPROC callback, LPARAM data) {
  if (dc || clip || !callback) return FALSE;
  std::vector<RECT> monitors = ActiveBackend().Monitors();
  for (size_t i = 0; i < monitors.size(); ++i)
    if (!callback((HMONITOR)(uintptr_t)(i + 1), nullptr, &monitors[i], data)) break;
  return TRUE;
}

BOOL WINAPI GetMonitorInfoA(HMONITOR monitor, LPMONITORINFO info) {
  if (!info || info->cbSize < sizeof(MONITORINFO)) return FALSE;
  std::vector<RECT> monitors = ActiveBackend().Monitors();
  uintptr_t index = (uintptr_t)monitor;
  if (index == 0 || index > monitors.size()) return FALSE;
  info->rcMonitor = monitors[index - 1];
  info->rcWork = info->rcMonitor;
  info->dwFlags = index == 1 ? MONITORINFOF_PRIMARY : 0;
  return TRUE;
}
