// render608: plays a Scenarist SCC file through the two-field 608 decoder and
// writes PNG pictures of the caption screen it renders.
//
//   render608 FILE.scc RASTER OUTPREFIX FRAME...
//
// RASTER is a card standard: 525i, 625i, 720p, 1080i, 1080psf or 1080p, with
// "+vanc" for the frame buffer that also holds the blanking lines. The file
// is played as the simulated card plays it (one field-1 pair per frame from
// the first timecode on, at 29.97 frames a second, frame 0 the first
// timecode); every frame goes to Decode608Data, AdvanceFlashCounter and
// RenderCaptionScreen on an 8-bit 4:2:2 buffer of the card's geometry,
// filled with colour bars. Each FRAME listed is written to
// OUTPREFIX-FRAME.png; a FRAME more than 30 frames past the file's last one
// is refused before anything is rendered.
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "caption/608/CQRX8CaptionDecoder608.h"
#include "platform/kr9/KR9SimScc.h"
#include "platform/kr9/QRX8Types.h"

namespace {

const int kRate2997 = QRX8_FRAMERATE_2997;  // the simulated card's default rate
// After the file's last pair the screen only flashes (a 30-frame period) and
// ends a roll-up (13 frames): this many frames past the end show it all.
const long kTailFrames = 30;

struct Standard {
  const char* name;
  QRX8Standard standard;
};
const Standard kStandards[] = {
    {"525i", QRX8_STANDARD_525i},       {"625i", QRX8_STANDARD_625i},
    {"720p", QRX8_STANDARD_720p},       {"1080i", QRX8_STANDARD_1080i},
    {"1080psf", QRX8_STANDARD_1080psf}, {"1080p", QRX8_STANDARD_1080p},
};

// 75% colour bars, BT.601 limited range: white, yellow, cyan, green,
// magenta, red, blue.
struct Bar {
  uint8_t y, cb, cr;
};
const Bar kBars[7] = {{180, 128, 128}, {162, 44, 142}, {131, 156, 44}, {112, 72, 58},
                      {84, 184, 198},  {65, 100, 212}, {35, 212, 114}};

void FillBars(std::vector<uint8_t>* frame, int width, int height, int pitch) {
  for (int y = 0; y < height; ++y) {
    uint8_t* line = frame->data() + static_cast<size_t>(y) * pitch;
    for (int x = 0; x + 1 < width; x += 2) {
      const Bar& b = kBars[x * 7 / width];
      line[2 * x] = b.cb;
      line[2 * x + 1] = b.y;
      line[2 * x + 2] = b.cr;
      line[2 * x + 3] = b.y;
    }
  }
}

uint8_t Clip(double v) { return static_cast<uint8_t>(std::min(255.0, std::max(0.0, v + 0.5))); }

// 8-bit 4:2:2 (Cb Y Cr Y), BT.601 limited range, to 8-bit RGB.
bool WritePng(const std::string& path, const std::vector<uint8_t>& frame, int width, int height,
              int pitch) {
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) {
    std::perror(path.c_str());
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png == nullptr || info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    std::fprintf(stderr, "render608: cannot write %s\n", path.c_str());
    return false;
  }
  png_init_io(png, f);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3);
  for (int y = 0; y < height; ++y) {
    const uint8_t* line = frame.data() + static_cast<size_t>(y) * pitch;
    for (int x = 0; x < width; ++x) {
      const int pair = x & ~1;
      const double cb = line[2 * pair] - 128.0;
      const double cr = line[2 * pair + 2] - 128.0;
      const double luma = 1.164 * (line[2 * x + 1] - 16.0);
      rgb[3 * x] = Clip(luma + 1.596 * cr);
      rgb[3 * x + 1] = Clip(luma - 0.392 * cb - 0.813 * cr);
      rgb[3 * x + 2] = Clip(luma + 2.017 * cb);
    }
    png_write_row(png, rgb.data());
  }
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return std::fclose(f) == 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: render608 FILE.scc RASTER OUTPREFIX FRAME...\n"
               "  RASTER: 525i, 625i, 720p, 1080i, 1080psf or 1080p, optionally +vanc\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) return Usage();
  const std::string path = argv[1];
  std::string rasterName = argv[2];
  const std::string prefix = argv[3];
  bool vanc = false;
  const std::string vancSuffix = "+vanc";
  if (rasterName.size() > vancSuffix.size() &&
      rasterName.compare(rasterName.size() - vancSuffix.size(), vancSuffix.size(), vancSuffix) ==
          0) {
    vanc = true;
    rasterName.erase(rasterName.size() - vancSuffix.size());
  }
  const Standard* standard = nullptr;
  for (const Standard& s : kStandards)
    if (rasterName == s.name) standard = &s;
  if (standard == nullptr) return Usage();

  std::vector<long> wanted;
  for (int i = 4; i < argc; ++i) {
    char* end = nullptr;
    const long n = std::strtol(argv[i], &end, 10);
    if (end == argv[i] || *end != 0 || n < 0) return Usage();
    wanted.push_back(n);  // LONG_MAX for a number too large: refused below
  }
  std::sort(wanted.begin(), wanted.end());
  wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());

  std::vector<kr9sim::Step> steps;
  std::string error;
  if (!kr9sim::KR9SimScc::Load(path, kRate2997, &steps, &error)) {
    std::fprintf(stderr, "render608: %s: %s\n", path.c_str(), error.c_str());
    return 1;
  }
  // The field-1 pair of every frame in order; -1 for a frame without one.
  std::vector<int> pairs;
  for (const kr9sim::Step& s : steps) {
    if (s.kind == kr9sim::Step::kFrame)
      pairs.push_back(s.frame.f1);
    else if (s.kind == kr9sim::Step::kEmptyFrames)
      pairs.insert(pairs.end(), static_cast<size_t>(s.count), -1);
  }
  const long lastRendered = static_cast<long>(pairs.size()) - 1 + kTailFrames;
  for (int i = 4; i < argc; ++i) {
    if (std::strtol(argv[i], nullptr, 10) <= lastRendered) continue;
    std::fprintf(stderr,
                 "render608: frame %s is past the end of %s: the file gives %zu frames, frames 0 "
                 "to %ld can be rendered\n",
                 argv[i], path.c_str(), pairs.size(), lastRendered);
    return 2;
  }

  const QRX8FormatDescriptor d =
      GetFormatDescriptor(standard->standard, QRX8_FBF_8BIT_YCBCR, vanc, false, false);
  const RasterSize raster{static_cast<int>(d.numPixels), static_cast<int>(d.numLines)};
  const int pitch = static_cast<int>(d.linePitch * 4);
  std::vector<uint8_t> bars(static_cast<size_t>(pitch) * raster.height);
  FillBars(&bars, raster.width, raster.height, pitch);
  std::vector<uint8_t> frame = bars;

  CQRX8CaptionDecoder608 decoder;
  size_t next = 0;
  int status = 0;
  for (long n = 0; next < wanted.size(); ++n) {
    Caption608Data data[2] = {{0, 0x80, 0x80}, {0, 0x80, 0x80}};
    const int f1 = static_cast<size_t>(n) < pairs.size() ? pairs[n] : -1;
    if (f1 >= 0) data[0] = {1, static_cast<uint8_t>(f1 >> 8), static_cast<uint8_t>(f1)};
    decoder.Decode608Data(data);
    decoder.AdvanceFlashCounter();
    const bool write = wanted[next] == n;
    if (write) frame = bars;
    if (!decoder.RenderCaptionScreen(frame.data(), &raster, QRX8_FBF_8BIT_YCBCR, pitch)) {
      std::fprintf(stderr, "render608: frame %ld: rendering failed\n", n);
      return 1;
    }
    if (write) {
      const std::string out = prefix + "-" + std::to_string(n) + ".png";
      if (WritePng(out, frame, raster.width, raster.height, pitch))
        std::printf("%s\n", out.c_str());
      else
        status = 1;
      ++next;
    }
  }
  return status;
}
