// The folders the platform names: the Windows directory is where the
// program's settings live.
#pragma once
#include <string>

// $XDG_CONFIG_HOME/quibex, else ~/.config/quibex, without a trailing
// separator. Only asked, never created: the first profile write creates it.
std::string WindowsDirectoryPath();
