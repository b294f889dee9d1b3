// Text rasterising for the renderers (engine internal): finds a font
// that covers Chinese, renders strings into textures and keeps them for
// reuse while they are drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace fm {

// Candidate font files in search order: $FRAYMARK_FONT first, then CJK
// system fonts, DejaVu last. FRAYMARK_FONT=none gives no candidates (no
// text at all).
std::vector<std::string> fontCandidates();

class TextCache {
 public:
  explicit TextCache(SDL_Renderer* renderer);
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  bool hasFont() const;
  const std::string& fontPath() const;

  struct Entry {
    SDL_Texture* texture = nullptr;  // white glyphs on transparent
    int width = 0;
    int height = 0;
    std::uint64_t lastUsed = 0;
  };
  // Lines of `text` at a pixel size, aligned within their block
  // (0 left, 1 centre, 2 right). Null when nothing can be drawn.
  const Entry* get(const std::string& text, int pixelSize, int align);
  // Drops textures not drawn for a while.
  void endFrame();
  std::size_t size() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fm
