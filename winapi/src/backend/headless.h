// The headless display: a screen in memory, no input of its own (tests
// inject it through winapi_ext_user.h), and foreign windows that tests make
// to stand for a preview's host window.
#pragma once
#include <memory>

#include "backend/backend.h"

namespace winapi {

std::unique_ptr<Backend> CreateHeadlessBackend();

// The built-in sample desktop, drawn on any surface of any size.
void DrawSampleDesktop(Surface* surface);

// Reads a PNG as 0x00RRGGBB pixels, rows from the top; false on any fault.
bool ReadPng(const char* path, std::unique_ptr<uint32_t[]>* pixels, int* width, int* height);

}  // namespace winapi
