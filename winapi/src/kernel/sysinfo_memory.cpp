// Memory figures as a 32-bit program sees them.
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "kernel/sysinfo_linux.h"

namespace winapi {

namespace {

// A program without the large-address flag is told at most 2 GiB - 1 of
// physical memory; its own address space is the low 2 GiB less the
// platform's 64 KiB guard areas at both ends.
const uint64_t kPhysicalCap = 0x7FFFFFFF;
const uint64_t kUserAddressSpace = 0x7FFE0000;
const uint64_t kDwordCap = 0xFFFFFFFF;

DWORD Capped(uint64_t value, uint64_t cap) { return (DWORD)(value < cap ? value : cap); }

std::string ReadText(const char* path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// What this process has mapped. A 64-bit process may reserve more address
// space than a 32-bit one could hold (allocator arenas, sanitizers); then
// what it really holds in memory stands for its use.
uint64_t ProcessBytes() {
  unsigned long long size = 0, resident = 0;
  std::FILE* statm = std::fopen("/proc/self/statm", "r");
  if (!statm) return 0;
  const int got = std::fscanf(statm, "%llu %llu", &size, &resident);
  std::fclose(statm);
  if (got != 2) return 0;
  const long page = sysconf(_SC_PAGESIZE);
  const uint64_t bytes = (uint64_t)size * (page > 0 ? page : 4096);
  if (bytes <= kUserAddressSpace) return bytes;
  return (uint64_t)resident * (page > 0 ? page : 4096);
}

}  // namespace

bool ParseMeminfo(const std::string& text, MemoryFacts* out) {
  *out = MemoryFacts();
  bool have_total = false, have_available = false;
  uint64_t free = 0, buffers = 0, cached = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    char key[64];
    unsigned long long kib;
    if (std::sscanf(line.c_str(), "%63[^:]: %llu", key, &kib) != 2) continue;
    const uint64_t bytes = (uint64_t)kib * 1024;
    if (!std::strcmp(key, "MemTotal")) out->total = bytes, have_total = true;
    else if (!std::strcmp(key, "MemAvailable")) out->available = bytes, have_available = true;
    else if (!std::strcmp(key, "MemFree")) free = bytes;
    else if (!std::strcmp(key, "Buffers")) buffers = bytes;
    else if (!std::strcmp(key, "Cached")) cached = bytes;
    else if (!std::strcmp(key, "SwapTotal")) out->swap_total = bytes;
    else if (!std::strcmp(key, "SwapFree")) out->swap_free = bytes;
  }
  // Kernels before 3.14 have no MemAvailable: estimate it as they used to.
  if (!have_available) out->available = free + buffers + cached;
  if (out->available > out->total) out->available = out->total;
  return have_total;
}

void FillMemoryStatus(const MemoryFacts& facts, uint64_t process_bytes, MEMORYSTATUS* out) {
  out->dwLength = sizeof(MEMORYSTATUS);
  out->dwMemoryLoad =
      facts.total ? (DWORD)((facts.total - facts.available) * 100 / facts.total) : 0;
  out->dwTotalPhys = Capped(facts.total, kPhysicalCap);
  out->dwAvailPhys = Capped(facts.available, kPhysicalCap);
  // The page file figures are the commit limit: memory and swap together.
  out->dwTotalPageFile = Capped(facts.total + facts.swap_total, kDwordCap);
  out->dwAvailPageFile = Capped(facts.available + facts.swap_free, kDwordCap);
  out->dwTotalVirtual = (DWORD)kUserAddressSpace;
  const uint64_t used = process_bytes < kUserAddressSpace ? process_bytes : kUserAddressSpace;
  out->dwAvailVirtual = (DWORD)(kUserAddressSpace - used);
}

}  // namespace winapi

// The record's length field is set here whatever the caller put in it.
void WINAPI GlobalMemoryStatus(LPMEMORYSTATUS status) {
  if (!status) return;
  winapi::MemoryFacts facts;
  winapi::ParseMeminfo(winapi::ReadText("/proc/meminfo"), &facts);
  winapi::FillMemoryStatus(facts, winapi::ProcessBytes(), status);
}
