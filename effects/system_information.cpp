// Effect 15, "System Infomation": the snapshot's facts as text over a
// dimmed, jittering half-size copy of the desktop. A block about the
// machine (white on dark blue) and a block about two drive letters (white
// on dark red) bob in opposite directions; the pair of drives moves on by
// one letter per frame, so that 25 frames sweep A to Z.
#include "effects/system_information.h"

#include <cmath>
#include <cstdarg>
#include <cstring>

#include "effects/effects.h"

namespace {

// EffectScratch as this effect lays it out.
struct SystemInfoScratch {
  int32_t started;
  int32_t info_step;  // -1 before the first frame's step, then 0 to 24
};

const COLORREF kTextColor = 0x00FFFFFF;
const COLORREF kMachineBack = 0x007F0000;  // blue 127
const COLORREF kDriveBack = 0x0000007F;    // red 127
const int32_t kMachineSpacing = 32;
const int32_t kDriveSpacing = 24;
const int32_t kDriveBlockGap = 192;
const int32_t kLastStep = 24;

// A bounded output: characters past the last byte but one are dropped.
struct Line {
  char* out;
  int length;
  bool Full() const { return length >= kInfoLineSize - 1; }
  void Put(char c) {
    if (!Full()) out[length++] = c;
  }
};

void PutNumber(Line& line, uint32_t magnitude, bool negative, unsigned base, int width, bool zero) {
  char digits[12];
  int n = 0;
  do {
    digits[n++] = "0123456789ABCDEF"[magnitude % base];
    magnitude /= base;
  } while (magnitude);
  const int pad = width - n - (negative ? 1 : 0);
  if (!zero)
    for (int i = 0; i < pad; ++i) line.Put(' ');
  if (negative) line.Put('-');
  if (zero)
    for (int i = 0; i < pad; ++i) line.Put('0');
  while (n) line.Put(digits[--n]);
}

int FormatV(char* out, const char* format, va_list ap) {
  Line line = {out, 0};
  for (const char* f = format; *f; ++f) {
    if (*f != '%') {
      line.Put(*f);
      continue;
    }
    ++f;
    const bool zero = *f == '0';
    if (zero) ++f;
    int width = 0;
    while (*f >= '0' && *f <= '9') width = width * 10 + (*f++ - '0');
    switch (*f) {
      case 's': {
        const char* text = va_arg(ap, const char*);
        // Stops where the line is full, so a field is never read past the
        // part that still fits.
        for (; text && *text && !line.Full(); ++text) line.Put(*text);
        break;
      }
      case 'c':
        line.Put((char)va_arg(ap, int));
        break;
      case 'd': {
        const int32_t v = va_arg(ap, int32_t);
        // The magnitude in unsigned arithmetic, so that -2^31 has one.
        PutNumber(line, v < 0 ? 0u - (uint32_t)v : (uint32_t)v, v < 0, 10, width, zero);
        break;
      }
      case 'X':
        PutNumber(line, va_arg(ap, uint32_t), false, 16, width, zero);
        break;
      case '%':
        line.Put('%');
        break;
      default:  // not one of ours: print nothing for it
        if (!*f) --f;
        break;
    }
  }
  out[line.length] = 0;
  return line.length;
}

const char* YesNo(int32_t flag) { return flag == 1 ? "YES" : "NO"; }

const char* ProcessorText(uint32_t type) {
  switch (type) {
    case 386: return "Itel 386";
    case 486: return "Itel 486";
    case 586: return "Itel Pentium";
    case 4000: return "Mips R4000";
    case 21064: return "Alpha 21064";
    default: return "????";
  }
}

const char* PlatformText(uint32_t platform_id) {
  switch (platform_id) {
    case 0: return "Win32S on Windows 3.1";
    case 2: return "Windows NT";
    default: return "Windows 95";
  }
}

const char* DriveTypeText(int32_t type) {
  switch (type) {
    case DRIVE_REMOVABLE: return "Removable(FD etc..)";
    case DRIVE_FIXED: return "Fixed(HD etc..)";
    case DRIVE_REMOTE: return "Net Work";
    case DRIVE_CDROM: return "CD-ROM";
    case DRIVE_RAMDISK: return "Ram Disk";
    default: return "????";
  }
}

// Byte counts print through %d as signed values, kilobytes as the unsigned
// count shifted right by 10, which always fits.
int FormatMemory(char* out, const char* format, uint32_t bytes) {
  return FormatInfoLine(out, format, (int32_t)bytes, (int32_t)(bytes >> 10));
}

}  // namespace

int FormatInfoLine(char* out, const char* format, ...) {
  va_list ap;
  va_start(ap, format);
  const int n = FormatV(out, format, ap);
  va_end(ap);
  return n;
}

int FormatMachineLine(const SystemSnapshot& s, int line, char* out) {
  switch (line) {
    case 0: return FormatInfoLine(out, "Login User Name [%s]", s.user_name);
    case 1: return FormatInfoLine(out, "Computer Name [%s]", s.computer_name);
    case 2: return FormatInfoLine(out, "Current Directory Path [%s]", s.current_dir);
    case 3: return FormatInfoLine(out, "Windows Directory Path [%s]", s.windows_dir);
    case 4: return FormatInfoLine(out, "Windows System Directory Path [%s]", s.system_dir);
    case 5: return FormatInfoLine(out, "Screen Device Width Size [%d]", s.screen_width);
    case 6: return FormatInfoLine(out, "Screen Device Height Size [%d]", s.screen_height);
    case 7: return FormatInfoLine(out, "Screen Device Bit/Pixel [%d]", s.bits_per_pixel);
    case 8: return FormatInfoLine(out, "Mouse Install to Computer [%s]", YesNo(s.mouse_present));
    case 9:
      return FormatInfoLine(out, "Include Central Processor Unit [%s]",
                            ProcessorText(s.processor_type));
    case 10: return FormatMemory(out, "Total Memory Size [%dB / %dKB]", s.total_phys);
    case 11: return FormatMemory(out, "Free Memory Size [%dB / %dKB]", s.avail_phys);
    case 12: return FormatMemory(out, "Total Vitual Memory Size [%dB / %dKB]", s.total_virtual);
    case 13: return FormatMemory(out, "Vitual Memory Size [%dB / %dKB]", s.avail_virtual);
    case 14: {
      // The service-pack field is the record's last; end it here whatever
      // it holds.
      char service_pack[sizeof s.os_version.szCSDVersion + 1];
      std::memcpy(service_pack, s.os_version.szCSDVersion, sizeof s.os_version.szCSDVersion);
      service_pack[sizeof service_pack - 1] = 0;
      return FormatInfoLine(out, "Operation System [%s (%d.%02d%s) %XH]",
                            PlatformText(s.os_version.dwPlatformId),
                            (int32_t)s.os_version.dwMajorVersion,
                            (int32_t)s.os_version.dwMinorVersion, service_pack,
                            (uint32_t)s.os_version.dwBuildNumber);
    }
    case 15: return FormatInfoLine(out, "Power Status [%s]", YesNo(s.power_valid));
    case 16:
      if (s.power_valid != 1) break;
      return FormatInfoLine(out, "Battery Life [%d%%]", (int32_t)s.power_status.BatteryLifePercent);
  }
  out[0] = 0;
  return -1;
}

int FormatDriveLine(const SystemSnapshot& s, int drive, int line, char* out) {
  out[0] = 0;
  if (drive < 0 || drive >= (int)(sizeof s.drives / sizeof s.drives[0])) return -1;
  const DriveInfo& d = s.drives[drive];
  switch (line) {
    case 0: return FormatInfoLine(out, "#Drive %c Infomation", 'A' + drive);
    case 1: return FormatInfoLine(out, "Long Filename Saport [%s]", YesNo(d.long_names));
    case 2: return FormatInfoLine(out, "Volume Name [%s]", d.volume_name);
    case 3: return FormatInfoLine(out, "File System Name [%s]", d.file_system_name);
    case 4: return FormatInfoLine(out, "Drive Type [%s Drive]", DriveTypeText(d.drive_type));
    case 5: return FormatInfoLine(out, "Drive Space [%d]", (int32_t)d.total_bytes);
    case 6: return FormatInfoLine(out, "Drive Free Space [%d]", (int32_t)d.free_bytes);
  }
  return -1;
}

int32_t InfoBob(int32_t step, int32_t dynamic) {
  // Pi to ten decimals, not the double nearest pi: the truncation below
  // turns that difference into whole pixels (15 at step 2 but 16 at 10).
  const double k = 3.1415926535 / 12;
  const double amplitude = 64.0 * dynamic + 32;
  return (int32_t)(std::sin(step * k) * amplitude);
}

int32_t DrawSystemInformation(HWND, HDC dc, SaverState* state) {
  HDC work = state->work_dc;
  const int32_t width = state->snapshot.screen_width;
  const int32_t height = state->snapshot.screen_height;
  const int32_t dynamic = state->settings.dynamic;
  SystemInfoScratch scratch = LoadScratch<SystemInfoScratch>(state);

  SetTextColor(work, kTextColor);
  SetBkColor(work, kMachineBack);
  if (scratch.started == 0) {
    scratch.started = 1;
    scratch.info_step = -1;
    PatBlt(work, 0, 0, width, height, BLACKNESS);
  }
  PatBlt(work, 0, 0, width, height, BLACKNESS);

  // The half-size desktop at a random point of the upper-left quarter: the
  // first number places it vertically, the second horizontally. Both are
  // drawn even when an area under 2 pixels leaves no room to place it.
  const int32_t r1 = NextRandom();
  const int32_t r2 = NextRandom();
  if (width / 2 > 0 && height / 2 > 0)
    StretchBlt(work, r2 % (width / 2), r1 % (height / 2), width / 2, height / 2, state->snapshot_dc, 0, 0,
               width, height, SRCCOPY);
  // Every even column black: the copy shows dimmed, in stripes.
  for (int32_t x = 0; x < width; x += 2) PatBlt(work, x, 0, 1, height, BLACKNESS);

  if (++scratch.info_step > kLastStep || scratch.info_step < 0) scratch.info_step = 0;
  const int32_t step = scratch.info_step;
  char text[kInfoLineSize];

  const int32_t x1 = width / 8;
  const int32_t y1 = InfoBob(step, dynamic) + height / 8;
  for (int line = 0; line < kMachineLineCount; ++line) {
    const int n = FormatMachineLine(state->snapshot, line, text);
    if (n >= 0) TextOutA(work, x1, y1 + kMachineSpacing * line, text, n);
  }

  SetTextColor(work, kTextColor);
  SetBkColor(work, kDriveBack);
  const int32_t x2 = 5 * (width / 8);
  const int32_t y2 = InfoBob(kLastStep - step, dynamic) + 2 * (height / 8);
  for (int j = 0; j < 2; ++j) {
    const int32_t top = y2 + kDriveBlockGap * j;
    for (int line = 0; line < kDriveLineCount; ++line) {
      const int n = FormatDriveLine(state->snapshot, step + j, line, text);
      if (n >= 0) TextOutA(work, x2, top + kDriveSpacing * line, text, n);
    }
  }

  BitBlt(dc, 0, 0, width, height, work, 0, 0, SRCCOPY);
  StoreScratch(state, scratch);
  return 1;
}
