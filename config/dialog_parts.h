// The pieces of dialog 2003 that its button dispatch calls, one per button.
#pragma once
#include <windows.h>
#include <string>

// The instance whose resources hold the dialogs.
HINSTANCE ProgramInstance();

// Row `row` of the play-order list into `text`; 0 when no such row exists.
int PlayOrderRowText(HWND dialog, int row, std::string* text);

// Up, Down, Delete and Add (which shows dialog 104).
void MoveSelectedRowUp(HWND dialog);
void MoveSelectedRowDown(HWND dialog);
void DeleteSelectedRow(HWND dialog);
void AddEffectRow(HWND dialog);

// Browse for the sound of edit box `box`; Test plays all three boxes.
void BrowseForSound(HWND dialog, int box);
void TestSounds(HWND dialog);
