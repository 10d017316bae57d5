// The operating system's version and the processor.
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#include <cpuid.h>
#endif

#include "kernel/sysinfo_linux.h"

namespace winapi {

namespace {

// Reads a decimal number at *text and moves past it; 0 when there is none.
DWORD TakeNumber(const char** text) {
  DWORD value = 0;
  while (**text >= '0' && **text <= '9') value = value * 10 + (DWORD)(*(*text)++ - '0');
  return value;
}

}  // namespace

void VersionFromRelease(const char* sysname, const char* release, OSVERSIONINFOA* out) {
  const char* p = release;
  const DWORD major = TakeNumber(&p);
  DWORD minor = 0, patch = 0;
  if (*p == '.') {
    ++p;
    minor = TakeNumber(&p);
    if (*p == '.') {
      ++p;
      patch = TakeNumber(&p);
    }
  }
  out->dwMajorVersion = major;
  out->dwMinorVersion = minor;
  out->dwBuildNumber = patch;
  // The NT family: this system has no Windows 95 password hooks to offer.
  out->dwPlatformId = VER_PLATFORM_WIN32_NT;
  std::memset(out->szCSDVersion, 0, sizeof out->szCSDVersion);
  std::snprintf(out->szCSDVersion, sizeof out->szCSDVersion, " %s %lu.%lu.%lu", sysname,
                (unsigned long)major, (unsigned long)minor, (unsigned long)patch);
}

}  // namespace winapi

// The plain record and its extended form are both accepted, as the platform
// does; the extended fields stay as the caller left them.
BOOL WINAPI GetVersionExA(LPOSVERSIONINFOA info) {
  const DWORD kExtendedSize = 156;
  if (!info ||
      (info->dwOSVersionInfoSize != sizeof(OSVERSIONINFOA) &&
       info->dwOSVersionInfoSize != kExtendedSize)) {
    SetLastError(ERROR_INSUFFICIENT_BUFFER);
    return FALSE;
  }
  utsname names;
  if (uname(&names) != 0) {
    std::strcpy(names.sysname, "Linux");
    names.release[0] = 0;
  }
  winapi::VersionFromRelease(names.sysname, names.release, info);
  return TRUE;
}

namespace {

enum : WORD {
  kArchitectureIntel = 0,
  kArchitectureArm = 5,
  kArchitectureArm64 = 12,
  kArchitectureUnknown = 0xFFFF,
};

// The family, model and stepping as the platform packs them: the level is
// the family, the revision the model above the stepping.
void DescribeProcessor(SYSTEM_INFO* info) {
#if defined(__i386__) || defined(__x86_64__)
  info->wProcessorArchitecture = kArchitectureIntel;
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  unsigned family = 6, model = 0, stepping = 0;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx)) {
    family = (eax >> 8) & 0xF;
    model = (eax >> 4) & 0xF;
    stepping = eax & 0xF;
    if (family == 0xF) family += (eax >> 20) & 0xFF;
    if (family == 6 || family >= 0xF) model |= ((eax >> 16) & 0xF) << 4;
  }
  info->wProcessorLevel = (WORD)family;
  info->wProcessorRevision = (WORD)(model << 8 | stepping);
  info->dwProcessorType = family == 3 ? PROCESSOR_INTEL_386
                          : family == 4 ? PROCESSOR_INTEL_486
                                        : PROCESSOR_INTEL_PENTIUM;
#else
#if defined(__aarch64__)
  info->wProcessorArchitecture = kArchitectureArm64;
#elif defined(__arm__)
  info->wProcessorArchitecture = kArchitectureArm;
#else
  info->wProcessorArchitecture = kArchitectureUnknown;
#endif
  // The platform has no processor type numbers for these.
  info->dwProcessorType = 0;
  info->wProcessorLevel = 0;
  info->wProcessorRevision = 0;
#endif
}

}  // namespace

// The figures of a 32-bit program's view: its 2 GiB of address space and
// at most 32 processors in its mask.
void WINAPI GetSystemInfo(LPSYSTEM_INFO info) {
  if (!info) return;
  std::memset(info, 0, sizeof *info);
  long page = sysconf(_SC_PAGESIZE);
  info->dwPageSize = page > 0 ? (DWORD)page : 4096;
  info->lpMinimumApplicationAddress = (LPVOID)(uintptr_t)0x00010000;
  info->lpMaximumApplicationAddress = (LPVOID)(uintptr_t)0x7FFEFFFF;
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  if (cpus < 1) cpus = 1;
  if (cpus > 32) cpus = 32;
  info->dwNumberOfProcessors = (DWORD)cpus;
  info->dwActiveProcessorMask = cpus == 32 ? 0xFFFFFFFFu : ((DWORD_PTR)1 << cpus) - 1;
  info->dwAllocationGranularity = 65536;
  DescribeProcessor(info);
}
