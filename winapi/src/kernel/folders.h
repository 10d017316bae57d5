// The folders the platform names (the Windows directory is where the
// program's settings live), and the folder a file is in.
#pragma once
#include <string>

// $XDG_CONFIG_HOME/quibex, else ~/.config/quibex, without a trailing
// separator; empty when there is neither (no HOME and no passwd entry):
// then there is no settings folder at all. Only asked, never created: the
// first profile write creates it.
std::string WindowsDirectoryPath();

// Tells the test hook, if one is set, that a temporary file was made.
void TemporaryFileMade(const std::string& path);

// The folder that holds `path`'s last part: "." for a bare name, "/" for a
// name at the root.
std::string FolderOf(const std::string& path);

// The regular file that the link `link` names, in `file`; false when the
// link dangles or names anything but a regular file.
bool RegularFileBehindLink(const std::string& link, std::string* file);
