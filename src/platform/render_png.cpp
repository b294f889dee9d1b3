// PNG files for screenshots, through libpng's simplified interface.
#include <png.h>

#include <cstring>

#include "platform/render.h"

namespace fm {

// Moves 8-bit RGBA pixels between memory and PNG files; the two functions share no state, and both
// refuse empty images.
bool writePngRgba(const std::string& path, const std::vector<std::uint8_t>& rgba, int w, int h,
                  std::string& error) {
  // The cast makes the product a size_t before h and 4 come in. A 2 x 2 image needs 16 bytes; a
  // longer buffer is accepted.
  if (w <= 0 || h <= 0 || rgba.size() < static_cast<std::size_t>(w) * h * 4) {
    error = "no pixels to write";
    return false;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(w);
  img.height = static_cast<png_uint_32>(h);
  img.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&img, path.c_str(), 0, rgba.data(), w * 4, nullptr)) {
    error = std::string("cannot write ") + path + ": " + img.message;
    png_image_free(&img);
    return false;
  }
  png_image_free(&img);
  return true;
}

bool readPng(const std::string& path, std::vector<std::uint8_t>& rgba, int& w, int& h) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  // Set after the header is read, because that step fills in the file's own format; the finish
  // step then converts to four bytes a pixel.
  img.format = PNG_FORMAT_RGBA;
  // Refuse absurd sizes instead of allocating them.
  if (img.width == 0 || img.height == 0 || img.width > 16384 || img.height > 16384) {
    png_image_free(&img);
    return false;
  }
  // A failure below leaves the caller's old pixels gone but w and h unchanged.
  rgba.assign(PNG_IMAGE_SIZE(img), 0);
  if (!png_image_finish_read(&img, nullptr, rgba.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  w = static_cast<int>(img.width);
  h = static_cast<int>(img.height);
  return true;
}

}  // namespace fm
