// The user's image preferences for XScreenSaver's display programs, read
// from XScreenSaver's own file, $HOME/.xscreensaver, with XScreenSaver's
// meaning (Linux):
//
//   grabDesktopImages   the desktop may be read (the screen, or the daemon's
//                       screenshot)
//   grabVideoFrames     a frame of a video device may be shown; there is
//                       none here, so that choice shows the sample desktop
//   chooseRandomImages  an image from imageDirectory may be shown
//   imageDirectory      the folder of images
//
// Each run chooses one of the sources allowed, as XScreenSaver's image
// grabber does: the desktop one time in ten, a video frame where allowed in
// 45 of the rest, else an image. With none allowed, or an image choice and
// no image found, the picture is the built-in sample desktop. Without the
// file, or where it lacks a key, the desktop may be read, video and images
// may not.
#pragma once
#include <string>

struct ImagePreferences {
  bool grab_desktop = true;
  bool grab_video = false;
  bool random_images = false;
  std::string image_directory;
};

// The preferences the file's text holds, over the defaults above. Its lines
// are "name: value"; "#", "!" and ";" begin comments; a backslash at a
// line's end joins the next line; booleans are on/true/yes or off/false/no
// in any case (anything else is false).
ImagePreferences ReadImagePreferences(const std::string& text);

enum DesktopChoice { kChooseDesktop, kChooseVideo, kChooseImage, kChooseSample };

// The source for this run; `random_percent` gives numbers from 0 to 99.
DesktopChoice ChooseDesktopSource(const ImagePreferences& preferences, int (*random_percent)());

// An image from `directory` ("~/" is the home folder), chosen by
// XScreenSaver's xscreensaver-getimage-file where it is installed, else at
// random among the files with an image's extension in the folder's tree.
// "" when there is none.
std::string PickImageFile(const std::string& directory);

// Reads the file and tells the X11 display backend where its desktop comes
// from. For the saver modes, before the display is first used.
void ApplyImagePreferences();
