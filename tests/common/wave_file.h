// Wave files for the sound tests: a 16-bit mono tone at 22050 Hz.
#pragma once
#include <cmath>
#include <cstdint>
#include <fstream>
#include <string>

constexpr uint32_t kToneRate = 22050;

// `milliseconds` of the tone; `data_bytes` gets the size of its samples.
inline std::string ToneWave(int milliseconds, uint32_t* data_bytes = nullptr) {
  const uint32_t samples = (uint32_t)((uint64_t)kToneRate * (uint32_t)milliseconds / 1000);
  std::string wav = "RIFF";
  auto put32 = [&wav](uint32_t v) {
    for (int i = 0; i < 4; ++i) wav += (char)(v >> (8 * i) & 0xFF);
  };
  auto put16 = [&wav](uint16_t v) { wav += (char)(v & 0xFF), wav += (char)(v >> 8); };
  put32(36 + samples * 2);
  wav += "WAVEfmt ";
  put32(16);
  put16(1);  // PCM
  put16(1);  // mono
  put32(kToneRate);
  put32(kToneRate * 2);
  put16(2);
  put16(16);
  wav += "data";
  put32(samples * 2);
  for (uint32_t i = 0; i < samples; ++i)
    put16((uint16_t)(int16_t)(8000 * std::sin(i * 2 * 3.14159265 * 440 / kToneRate)));
  if (data_bytes) *data_bytes = samples * 2;
  return wav;
}

inline void WriteToneWave(const std::string& path, int milliseconds) {
  std::ofstream(path, std::ios::binary) << ToneWave(milliseconds);
}
