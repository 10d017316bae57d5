// Resource and control numbers, shared by quibex.rc and the dialog code so
// that each is written once.
#pragma once

#define IDD_CONFIGURE 2003
#define IDD_ADD_EFFECT 104
#define IDD_ABOUT 106
#define IDI_PROGRAM 102

// Dialog 2003: buttons.
#define IDC_INFORMATION 3
#define IDC_BROWSE_STARTUP 4
#define IDC_BROWSE_CHANGE 5
#define IDC_BROWSE_EXIT 7
#define IDC_TEST 8
#define IDC_UP 9
#define IDC_DOWN 10
#define IDC_DELETE 11
#define IDC_ADD 12

// Dialog 2003: sliders, sound boxes and the play-order list.
#define IDC_SPEED 1009
#define IDC_DYNAMIC 1010
#define IDC_SOUND_STARTUP 1011
#define IDC_SOUND_CHANGE 1012
#define IDC_SOUND_EXIT 1013
#define IDC_PLAY_ORDER 1014
#define IDC_CHANGE 1015

// Dialog 104: the list of effects to choose from.
#define IDC_EFFECT_LIST 1015
