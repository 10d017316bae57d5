/*
 * Encodes frames into an animated WebP through libwebp. One writer carries the encoder, a single
 * reused picture and the running time from BeginAnimation through each AddAnimationFrame to
 * FinishAnimation, which writes the file and frees it all. When setting up fails, the writer comes
 * back without an encoder, and the later calls then return false.
 */
#include "animation.h"

#include <webp/encode.h>
#include <webp/mux.h>

#include <cstdio>

struct AnimationWriter {
  WebPAnimEncoder* encoder = nullptr;
  WebPConfig config;
  WebPPicture picture;
  int width = 0, height = 0;
  int timestamp_ms = 0;
};

AnimationWriter* BeginAnimation(int width, int height) {
  AnimationWriter* w = new AnimationWriter;
  w->width = width;
  w->height = height;
  WebPAnimEncoderOptions options;
  WebPConfigInit(&w->config);
  WebPPictureInit(&w->picture);
  if (!WebPAnimEncoderOptionsInit(&options)) return w;
  // Lossless keeps the effects' exact pixels.
  w->config.lossless = 1;
  w->config.quality = 50;
  w->config.method = 2;
  // Set before the allocation, which goes by this flag to provide the ARGB buffer that
  // AddAnimationFrame fills.
  w->picture.use_argb = 1;
  w->picture.width = width;
  w->picture.height = height;
  if (!WebPPictureAlloc(&w->picture)) return w;
  w->encoder = WebPAnimEncoderNew(width, height, &options);
  return w;
}

bool AddAnimationFrame(AnimationWriter* w, const uint32_t* pixels, int stride, int duration_ms) {
  if (!w->encoder) return false;
  for (int y = 0; y < w->height; ++y) {
    uint32_t* out = w->picture.argb + (size_t)y * w->picture.argb_stride;
    const uint32_t* in = pixels + (size_t)y * stride;
    // The frames' words carry no alpha, so each pixel is made opaque.
    for (int x = 0; x < w->width; ++x) out[x] = 0xFF000000u | (in[x] & 0xFFFFFF);
  }
  if (!WebPAnimEncoderAdd(w->encoder, &w->picture, w->timestamp_ms, &w->config)) return false;
  w->timestamp_ms += duration_ms;
  return true;
}

bool FinishAnimation(AnimationWriter* w, const char* path) {
  bool ok = false;
  // The null frame marks the end and gives the last frame its duration: three frames of 50 ms
  // start at 0, 50 and 100, and this call passes 150.
  if (w->encoder && WebPAnimEncoderAdd(w->encoder, nullptr, w->timestamp_ms, nullptr)) {
    WebPData data;
    WebPDataInit(&data);
    if (WebPAnimEncoderAssemble(w->encoder, &data)) {
      FILE* f = std::fopen(path, "wb");
      if (f) {
        ok = std::fwrite(data.bytes, 1, data.size, f) == data.size;
        // fclose stands first so that it runs even after a short write; its result counts because
        // buffered data may fail only then.
        ok = std::fclose(f) == 0 && ok;
      }
    }
    WebPDataClear(&data);
  }
  if (w->encoder) WebPAnimEncoderDelete(w->encoder);
  WebPPictureFree(&w->picture);
  delete w;
  return ok;
}
