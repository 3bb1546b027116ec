#include "trellis-plot/png_encode.h"

#include <png.h>
#include <zlib.h>

#include <cstring>
#include <stdexcept>
#include <vector>

namespace trellis::plot {

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), length);
}

void flushNothing(png_structp) {}

}  // namespace

std::string encodePng(const unsigned char* pixels, int width, int height, int stride, bool gray) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  if (png == nullptr) throw std::runtime_error("libpng: out of memory");
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    throw std::runtime_error("libpng: out of memory");
  }
  // The row buffer lives outside the setjmp scope so that a longjmp from
  // libpng cannot skip its destructor.
  std::vector<png_byte> row(static_cast<std::size_t>(width) * (gray ? 1 : 3));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    throw std::runtime_error("libpng: cannot encode the image");
  }
  png_set_write_fn(png, &out, appendBytes, flushNothing);
  png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               gray ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // A page of thin lines on white is mostly long runs of one value: the
  // fastest zlib level with the SUB filter keeps it small and quick.
  png_set_compression_level(png, Z_BEST_SPEED);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
  png_write_info(png, info);
  for (int y = 0; y < height; ++y) {
    const unsigned char* line = pixels + static_cast<std::ptrdiff_t>(y) * stride;
    for (int x = 0; x < width; ++x) {
      std::uint32_t word;
      std::memcpy(&word, line + 4 * x, 4);
      const auto r = static_cast<png_byte>(word >> 16), g = static_cast<png_byte>(word >> 8),
                 b = static_cast<png_byte>(word);
      if (gray) {
        row[static_cast<std::size_t>(x)] = g;
      } else {
        row[3 * static_cast<std::size_t>(x)] = r;
        row[3 * static_cast<std::size_t>(x) + 1] = g;
        row[3 * static_cast<std::size_t>(x) + 2] = b;
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace trellis::plot
