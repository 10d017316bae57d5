// The parsed form of a private-profile file, and the two conversions between
// it and the file's bytes. No I/O here: profile_file.cpp reads and replaces
// files, profile.cpp gives the API calls their exact results.
//
// A file is a list of sections; sections[0] is always the nameless part that
// holds the lines before the first header (usually none). Every line that is
// not a header is a key: comments are keys whose names start with ';', and a
// line without '=' is a key without a value. Blank lines are not kept, so a
// rewrite has none.
#pragma once
#include <string>
#include <vector>

namespace profile {

struct Key {
  std::string name;
  bool has_value = false;
  std::string value;
};

struct Section {
  std::string name;
  std::vector<Key> keys;
};

// How the text was stored; a rewrite keeps it.
enum class Encoding { kAnsi, kUtf8Bom, kUtf16Le, kUtf16Be };

struct Profile {
  Encoding encoding = Encoding::kAnsi;
  std::vector<Section> sections;  // never empty: [0] is the nameless part
};

// Space, tab, CR, LF, VT, FF and ^Z, which editors of the old systems left
// at the end of a text file.
bool IsProfileSpace(char c);

// `text` without the profile spaces at both ends.
std::string Trimmed(const std::string& text);

Profile ParseProfile(const std::string& bytes);

// The whole file as the platform writes it: a header line per named section,
// `name=value` or `name` per key, CRLF after every line.
std::string FormatProfile(const Profile& profile);

// Names match without regard to the case of ASCII letters (kernel/ascii_case.h).
bool NamesMatch(const std::string& a, const std::string& b);

}  // namespace profile
