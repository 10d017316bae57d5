// The desktop portal's screenshot (org.freedesktop.portal.Screenshot), for
// the Wayland backend where the compositor offers no screen copy.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

namespace winapi::wayland {

// The whole desktop as the portal pictures it, 0x00RRGGBB rows from the
// top; false with `why` (a phrase) when there is none: no session bus, no
// portal, the user said no, or no answer within a minute.
bool PortalScreenshot(std::unique_ptr<uint32_t[]>* pixels, int* width, int* height,
                      std::string* why);

}  // namespace winapi::wayland
