// The power status from the kernel's power-supply class.
#include <dirent.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "kernel/sysinfo_linux.h"

namespace winapi {

namespace {

enum : BYTE {
  kAcOffline = 0,
  kAcOnline = 1,
  kUnknownByte = 255,  // AC state, battery flag or percentage not known
  kBatteryHigh = 1,
  kBatteryLow = 2,
  kBatteryCritical = 4,
  kBatteryCharging = 8,
  kNoSystemBattery = 128,
};
const DWORD kUnknownTime = 0xFFFFFFFF;

// The first line of a small attribute file, without its end; empty when the
// file is missing.
std::string Attribute(const std::string& folder, const char* name) {
  std::FILE* file = std::fopen((folder + "/" + name).c_str(), "r");
  if (!file) return "";
  char line[128] = {};
  if (!std::fgets(line, sizeof line, file)) line[0] = 0;
  std::fclose(file);
  line[std::strcspn(line, "\r\n")] = 0;
  return line;
}

// A number attribute; false when it is missing or not a number.
bool Number(const std::string& folder, const char* name, long long* out) {
  const std::string text = Attribute(folder, name);
  if (text.empty()) return false;
  char* end = nullptr;
  *out = std::strtoll(text.c_str(), &end, 10);
  return end && *end == 0;
}

// The charge of all batteries together, in one unit: energy (uWh, with power
// in uW) where every battery reports it, else charge (uAh, with current in
// uA). A machine that mixes them falls back to the batteries' percentages.
struct Charge {
  bool energy = true, charge = true;
  long long energy_now = 0, energy_full = 0, power = 0;
  long long charge_now = 0, charge_full = 0, current = 0;
  long long capacity_sum = 0;
  int capacity_count = 0;
};

void AddBattery(const std::string& folder, Charge* c) {
  long long now, full, rate;
  if (Number(folder, "energy_now", &now) && Number(folder, "energy_full", &full)) {
    c->energy_now += now;
    c->energy_full += full;
    if (Number(folder, "power_now", &rate)) c->power += rate < 0 ? -rate : rate;
  } else {
    c->energy = false;
  }
  if (Number(folder, "charge_now", &now) && Number(folder, "charge_full", &full)) {
    c->charge_now += now;
    c->charge_full += full;
    if (Number(folder, "current_now", &rate)) c->current += rate < 0 ? -rate : rate;
  } else {
    c->charge = false;
  }
  long long capacity;
  if (Number(folder, "capacity", &capacity)) {
    c->capacity_sum += capacity;
    ++c->capacity_count;
  }
}

}  // namespace

void ReadPowerStatus(const char* class_dir, SYSTEM_POWER_STATUS* out) {
  bool have_mains = false, mains_online = false, charging = false, discharging = false,
       full = false;
  int batteries = 0;
  Charge charge;
  if (DIR* dir = opendir(class_dir)) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      const std::string folder = std::string(class_dir) + "/" + entry->d_name;
      const std::string type = Attribute(folder, "type");
      if (type == "Mains" || type == "USB") {
        have_mains = true;
        if (Attribute(folder, "online") == "1") mains_online = true;
      } else if (type == "Battery") {
        // A mouse's or a headset's battery does not power the machine.
        if (Attribute(folder, "scope") == "Device") continue;
        if (Attribute(folder, "present") == "0") continue;
        ++batteries;
        const std::string status = Attribute(folder, "status");
        if (status == "Charging") charging = true;
        else if (status == "Discharging") discharging = true;
        else if (status == "Full" || status == "Not charging") full = true;
        AddBattery(folder, &charge);
      }
    }
    closedir(dir);
  }

  long long now = -1, capacity = -1, rate = 0;
  if (batteries && charge.energy && charge.energy_full > 0) {
    now = charge.energy_now, capacity = charge.energy_full, rate = charge.power;
  } else if (batteries && charge.charge && charge.charge_full > 0) {
    now = charge.charge_now, capacity = charge.charge_full, rate = charge.current;
  }
  int percent = -1;
  if (capacity > 0) percent = (int)(now * 100 / capacity);
  else if (batteries && charge.capacity_count == batteries)
    percent = (int)(charge.capacity_sum / charge.capacity_count);
  if (percent > 100) percent = 100;

  std::memset(out, 0, sizeof *out);
  if (have_mains) out->ACLineStatus = mains_online ? kAcOnline : kAcOffline;
  else if (!batteries) out->ACLineStatus = kAcOnline;  // a machine without batteries
  else if (discharging) out->ACLineStatus = kAcOffline;
  else if (charging || full) out->ACLineStatus = kAcOnline;
  else out->ACLineStatus = kUnknownByte;

  if (!batteries) {
    out->BatteryFlag = kNoSystemBattery;
  } else if (percent < 0) {
    out->BatteryFlag = kUnknownByte;
  } else {
    out->BatteryFlag = percent > 66 ? kBatteryHigh : percent < 33 ? kBatteryLow : 0;
    if (percent < 5) out->BatteryFlag |= kBatteryCritical;
    if (charging) out->BatteryFlag |= kBatteryCharging;
  }
  out->BatteryLifePercent = percent < 0 ? (BYTE)kUnknownByte : (BYTE)percent;

  // Times left are known only while the batteries are being drawn on.
  out->BatteryLifeTime = kUnknownTime;
  out->BatteryFullLifeTime = kUnknownTime;
  if (discharging && rate > 0 && capacity > 0) {
    const long long left = now * 3600 / rate, whole = capacity * 3600 / rate;
    out->BatteryLifeTime = left < (long long)kUnknownTime ? (DWORD)left : kUnknownTime - 1;
    out->BatteryFullLifeTime = whole < (long long)kUnknownTime ? (DWORD)whole : kUnknownTime - 1;
  }
}

}  // namespace winapi

BOOL WINAPI GetSystemPowerStatus(LPSYSTEM_POWER_STATUS status) {
  if (!status) return FALSE;
  winapi::ReadPowerStatus("/sys/class/power_supply", status);
  return TRUE;
}
