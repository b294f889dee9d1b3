// A contact sheet for the picture galleries in docs/: tiles drawn at a
// multiple of their size, averaged down, laid out in rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fm::gallery {

class GallerySheet {
 public:
  GallerySheet(int columns, int tiles, int tileW, int tileH)
      : columns_(columns), tileW_(tileW), tileH_(tileH) {
    width_ = columns * tileW;
    height_ = (tiles + columns - 1) / columns * tileH;
    pixels_.assign(static_cast<std::size_t>(width_) * height_ * 4, 0);
    for (std::size_t i = 3; i < pixels_.size(); i += 4) pixels_[i] = 255;
  }

  // Places tile `index` from an RGBA picture `scale` times the tile size.
  void place(int index, const std::vector<std::uint8_t>& rgba, int w, int scale) {
    const int ox = index % columns_ * tileW_, oy = index / columns_ * tileH_;
    for (int y = 0; y < tileH_; ++y)
      for (int x = 0; x < tileW_; ++x)
        for (int c = 0; c < 3; ++c) {
          int sum = 0;
          for (int dy = 0; dy < scale; ++dy)
            for (int dx = 0; dx < scale; ++dx)
              sum +=
                  rgba[(static_cast<std::size_t>(y * scale + dy) * w + (x * scale + dx)) * 4 + c];
          pixels_[(static_cast<std::size_t>(oy + y) * width_ + ox + x) * 4 + c] =
              static_cast<std::uint8_t>(sum / (scale * scale));
        }
  }

  const std::vector<std::uint8_t>& pixels() const { return pixels_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  int columns_, tileW_, tileH_, width_ = 0, height_ = 0;
  std::vector<std::uint8_t> pixels_;
};

}  // namespace fm::gallery
