// The names in a folder, without "." and "..": what a test expects a save
// to leave behind (Linux).
#pragma once
#include <dirent.h>

#include <set>
#include <string>

inline std::set<std::string> FolderEntries(const std::string& folder) {
  std::set<std::string> names;
  if (DIR* dir = opendir(folder.c_str())) {
    while (dirent* entry = readdir(dir)) {
      std::string name = entry->d_name;
      if (name != "." && name != "..") names.insert(name);
    }
    closedir(dir);
  }
  return names;
}
