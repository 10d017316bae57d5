// The user's image preferences under XScreenSaver (see xscreensaver_images.h).
#ifndef _WIN32
#include "host/xscreensaver_images.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <winapi_ext_x11.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <vector>

// Settles what picture stands in for the desktop and hands that choice to the X11 backend. The
// text of the preferences file is parsed into ImagePreferences, a weighted draw picks one
// permitted source, and an image choice is then resolved to a path, either by running an installed
// chooser program or by walking the folder tree. Failures on the image route travel back as an
// empty string, which ends as the sample desktop. The draw and the walk's pick share one random
// generator.
extern char** environ;

namespace {

// Changes ASCII letters only, so the result does not depend on the locale and other bytes pass
// through untouched.
std::string Lower(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return text;
}

std::string Strip(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r\n");
  // Blank text must leave here: substr throws when its start is npos.
  if (begin == std::string::npos) return std::string();
  return text.substr(begin, text.find_last_not_of(" \t\r\n") - begin + 1);
}

bool Boolean(const std::string& value) {
  std::string word = Lower(value);
  return word == "on" || word == "true" || word == "yes";
}

// A backslash before n, r or t is that control character; before anything
// else, that character itself.
std::string Unescape(const std::string& line) {
  std::string out;
  for (size_t i = 0; i < line.size(); ++i) {
    // A backslash that ends the text has nothing to escape and is kept as it stands.
    if (line[i] != '\\' || i + 1 == line.size()) {
      out += line[i];
      continue;
    }
    char next = line[++i];
    out += next == 'n' ? '\n' : next == 'r' ? '\r' : next == 't' ? '\t' : next;
  }
  return out;
}

const char* const kImageExtensions[] = {"jpg", "jpeg", "pjpeg", "pjpg", "png", "gif",
                                        "tif", "tiff", "xbm", "xpm", "svg"};

bool HasImageExtension(const std::string& name) {
  // Only the part after the last dot counts: "a.b.PNG" is an image, "a.png.bak" is not.
  size_t dot = name.rfind('.');
  if (dot == std::string::npos) return false;
  std::string extension = Lower(name.substr(dot + 1));
  for (const char* image : kImageExtensions)
    if (extension == image) return true;
  return false;
}

// Every image file under `folder`, its hidden files and folders left out;
// a folder reached twice (through a link) is read once.
void ListImages(const std::string& folder, std::set<std::pair<dev_t, ino_t>>* seen,
                std::vector<std::string>* files) {
  struct stat info;
  // stat follows links, so device and inode identify the real folder. A failed insert means it was
  // already visited, which also stops a link that points back to a parent from recursing forever.
  if (stat(folder.c_str(), &info) != 0 || !seen->insert({info.st_dev, info.st_ino}).second) return;
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (dirent* entry = readdir(dir)) {
    if (entry->d_name[0] == '.') continue;
    std::string path = folder + "/" + entry->d_name;
    // Reuses info, which is fine because the folder's own identity is already in the set. A
    // dangling link fails here and is skipped.
    if (stat(path.c_str(), &info) != 0) continue;
    if (S_ISDIR(info.st_mode))
      ListImages(path, seen, files);
    else if (S_ISREG(info.st_mode) && HasImageExtension(entry->d_name))
      files->push_back(path);
  }
  closedir(dir);
}

// XScreenSaver's own chooser, where it is installed: from the PATH (the
// daemon puts its programs' folder there) or the folders Debian and others
// install it in.
std::string FindChooser() {
  std::vector<std::string> folders;
  const char* path = std::getenv("PATH");
  std::stringstream parts(path ? path : "");
  for (std::string folder; std::getline(parts, folder, ':');)
    if (!folder.empty()) folders.push_back(folder);
  // Tried after the PATH, so a chooser found there wins.
  folders.push_back("/usr/libexec/xscreensaver");
  folders.push_back("/usr/lib/xscreensaver");
  for (const std::string& folder : folders) {
    std::string program = folder + "/xscreensaver-getimage-file";
    if (access(program.c_str(), X_OK) == 0) return program;
  }
  return std::string();
}

// The first line `program DIRECTORY` prints; "" when it fails.
std::string AskChooser(const std::string& program, const std::string& directory) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return std::string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The child performs these in the order added: standard output must become the pipe before the
  // original ends are closed.
  posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], 1);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_ends[1]);
  const char* argv[] = {program.c_str(), "--absolute", directory.c_str(), nullptr};
  pid_t child = 0;
  int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, (char* const*)argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The parent has to drop its write end before reading; while it held one, read would never
  // report end of file.
  close(pipe_ends[1]);
  std::string output;
  char buffer[4096];
  // Reads to the end although one line is used, so a talkative child is not stopped by a full or
  // closed pipe. After a failed spawn there is no child and the loop is skipped.
  for (ssize_t n; spawned == 0 && (n = read(pipe_ends[0], buffer, sizeof buffer)) != 0;) {
    if (n > 0) output.append(buffer, (size_t)n);
    else if (errno != EINTR) break;
  }
  close(pipe_ends[0]);
  int status = 0;
  if (spawned != 0) return std::string();
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::string();
  // Output without a newline is taken whole, since find then gives npos.
  std::string line = Strip(output.substr(0, output.find('\n')));
  if (!line.empty() && line[0] != '/') line = directory + "/" + line;
  return line;
}

// Seeded on the first call, then one sequence for the whole process.
std::mt19937& RandomSource() {
  static std::mt19937 source(std::random_device{}());
  return source;
}

int RandomPercent() { return (int)(RandomSource()() % 100); }

}  // namespace

ImagePreferences ReadImagePreferences(const std::string& text) {
  ImagePreferences preferences;
  std::stringstream lines(text);
  std::string line, joined;
  while (std::getline(lines, line)) {
    if (!line.empty() && line.back() == '\\') {
      // The backslash is dropped and the text held until a line without one completes it: "/a\"
      // followed by "/b" gives "/a/b".
      joined += line.substr(0, line.size() - 1);
      continue;
    }
    line = Strip(Unescape(joined + line));
    joined.clear();
    if (line.empty() || line[0] == '#' || line[0] == '!' || line[0] == ';') continue;
    // Splits at the first colon, so a value may itself contain colons.
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::string key = Strip(line.substr(0, colon)), value = Strip(line.substr(colon + 1));
    // Keys match by exact case, and a repeated key takes its last value.
    if (key == "grabDesktopImages") preferences.grab_desktop = Boolean(value);
    if (key == "grabVideoFrames") preferences.grab_video = Boolean(value);
    if (key == "chooseRandomImages") preferences.random_images = Boolean(value);
    if (key == "imageDirectory") preferences.image_directory = value;
  }
  return preferences;
}

DesktopChoice ChooseDesktopSource(const ImagePreferences& preferences, int (*random_percent)()) {
  bool desktop = preferences.grab_desktop, video = preferences.grab_video;
  // Random images without a folder count as not allowed.
  bool images = preferences.random_images && !preferences.image_directory.empty();
  if (!desktop && !video && !images) return kChooseSample;
  // Where images or video are allowed they come more often than the desktop.
  for (int tries = 0; tries < 300; ++tries) {
    // With all three allowed, 0-9 is the desktop, 10-54 video and 55-99 an image. With desktop and
    // video only, 55 and above draws again, so the desktop gets 10 of 55, about 18%. The limit on
    // tries keeps an unlucky random_percent from looping endlessly.
    int n = random_percent();
    if (desktop && n < 10) return kChooseDesktop;
    if (video && n < 55) return kChooseVideo;
    if (images) return kChooseImage;
  }
  return kChooseDesktop;
}

std::string PickImageFile(const std::string& given) {
  std::string directory = given;
  const char* home = std::getenv("HOME");
  // substr(1) keeps the slash: with HOME as "/h", "~/pics" becomes "/h/pics".
  if (directory.rfind("~/", 0) == 0) directory = std::string(home ? home : "") + directory.substr(1);
  while (directory.size() > 1 && directory.back() == '/') directory.pop_back();
  std::string chooser = FindChooser();
  // An installed chooser's answer is final: if it fails, the folder is not walked instead.
  if (!chooser.empty()) return AskChooser(chooser, directory);
  std::set<std::pair<dev_t, ino_t>> seen;
  std::vector<std::string> files;
  ListImages(directory, &seen, &files);
  // Also keeps the modulo below from dividing by zero.
  if (files.empty()) return std::string();
  return files[RandomSource()() % files.size()];
}

void ApplyImagePreferences() {
  const char* home = std::getenv("HOME");
  std::ifstream file(std::string(home ? home : "") + "/.xscreensaver");
  std::stringstream text;
  // A missing file leaves the text empty, so the defaults apply and the desktop is chosen.
  if (file) text << file.rdbuf();
  ImagePreferences preferences = ReadImagePreferences(text.str());
  switch (ChooseDesktopSource(preferences, RandomPercent)) {
    case kChooseDesktop:
      WinapiSetDesktopSource(kWinapiDesktopGrab, nullptr);
      break;
    case kChooseImage: {
      std::string image = PickImageFile(preferences.image_directory);
      WinapiSetDesktopSource(image.empty() ? kWinapiDesktopSample : kWinapiDesktopImage,
                                image.c_str());
      break;
    }
    case kChooseVideo:
    case kChooseSample:
      WinapiSetDesktopSource(kWinapiDesktopSample, nullptr);
      break;
  }
}
#endif
