// Helpers that drive dialogs through messages, the same way natively and
// under Wine, and read the settings file's bytes.
#pragma once
#include <windows.h>
#include <string>

// Answers the next modal dialog that the code under test opens: once it is
// up, `answer` gets it and ends it through messages. Under Windows a thread
// timer finds it in the modal loop; natively winapi's dialog hook hands it
// over.
void AnswerNextDialog(void (*answer)(HWND dialog));

// Dispatches every message waiting in the queue, through the dialog's own
// keyboard handling when `dialog` is given.
void PumpMessages(HWND dialog);

// A key press as the user makes it on control `id` (0: the dialog itself)
// of a modeless dialog: through IsDialogMessageA, then the queue.
void PressKey(HWND dialog, int id, UINT virtual_key);

// The settings file: its path, its bytes ("(no file)" when it is missing),
// and replacing it (null: removing it). The platform's cached copy is
// dropped each time, so that what the test reads is what is on disk.
std::string SettingsFile();
std::string ReadSettingsFile();
void WriteSettingsFile(const char* bytes);

// A list box's rows joined with "|", and its selected row (-1 for none).
std::string ListRows(HWND dialog, int id);
int ListSelection(HWND dialog, int id);
