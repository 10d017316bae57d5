/*
 * Gives numeric ids to two dialog templates and their controls.
 */
#pragma once
#define IDD_CONTROLS 100
#define IDC_LIST 10
#define IDC_SLIDER 11
#define IDC_BOX 12
#define IDC_PUSH 13
#define IDD_CONTROLS_EX 101
#define IDC_BIG_ID 70000
