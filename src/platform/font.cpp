/*
 * Renders strings to textures with the first usable font and keeps them for reuse across frames.
 * get looks a text up by content, size and alignment, renders it on a miss and stamps it with the
 * current frame number; endFrame drops entries that have gone unused for long and advances that
 * number, so it has to be called once per frame. Without a font the cache still works, but get
 * returns null.
 */
#include "platform/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdlib>
#include <string_view>
#include <unordered_map>

namespace fm {

namespace {

constexpr std::uint64_t kEvictAfterFrames = 120;
// A soft limit: entries already used in the current frame are never dropped to make room, so one
// frame with more texts than this grows the map beyond it.
constexpr std::size_t kMaxEntries = 512;
constexpr std::size_t kMaxTextBytes = 4096;

bool readableFile(const std::string& path) {
  if (path.empty()) return false;
  SDL_RWops* rw = SDL_RWFromFile(path.c_str(), "rb");
  if (!rw) return false;
  SDL_RWclose(rw);
  return true;
}

}  // namespace

// Order is priority, as the constructor stops at the first font that opens. A path from the
// environment goes in front of the built-in ones, which remain as a fallback if it fails.
std::vector<std::string> fontCandidates() {
  std::vector<std::string> out;
  if (const char* env = std::getenv("FRAYMARK_FONT"); env && *env) {
    if (std::string_view(env) == "none") return out;  // text switched off on purpose
    out.emplace_back(env);
  }
  for (const char* p : {
           "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
           "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",
           "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
           "/usr/share/fonts/opentype/noto/NotoSansCJKsc-Regular.otf",
           "/usr/share/fonts/truetype/noto/NotoSansCJK-Regular.ttc",
           "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
           "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
           "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
       })
    out.emplace_back(p);
  return out;
}

struct TextCache::Impl {
  SDL_Renderer* renderer = nullptr;
  TTF_Font* font = nullptr;
  bool ttfStarted = false;
  std::string path;
  int currentSize = 0;
  std::uint64_t frame = 1;
  std::unordered_map<std::string, Entry> entries;
  std::string key;  // reused to keep lookups free of allocations

  // Order matters: the font has to be closed before TTF_Quit shuts the library down. The renderer
  // is not owned and must still exist here, since the textures belong to it.
  ~Impl() {
    for (auto& [k, e] : entries)
      if (e.texture) SDL_DestroyTexture(e.texture);
    if (font) TTF_CloseFont(font);
    if (ttfStarted) TTF_Quit();
  }
};

TextCache::TextCache(SDL_Renderer* renderer) : impl_(std::make_unique<Impl>()) {
  impl_->renderer = renderer;
  if (TTF_Init() != 0) return;
  impl_->ttfStarted = true;
  for (const auto& candidate : fontCandidates()) {
    // A file that exists but doesn't open as a font is passed over too, and the next candidate is
    // tried.
    if (!readableFile(candidate)) continue;
    if (TTF_Font* f = TTF_OpenFont(candidate.c_str(), 24)) {
      impl_->font = f;
      impl_->path = candidate;
      impl_->currentSize = 24;
      break;
    }
  }
}

TextCache::~TextCache() = default;

bool TextCache::hasFont() const { return impl_->font != nullptr; }
const std::string& TextCache::fontPath() const { return impl_->path; }
std::size_t TextCache::size() const { return impl_->entries.size(); }

// The pointer refers to an entry in the map. It survives later insertions, but endFrame may erase
// the entry, so ask again each frame.
const TextCache::Entry* TextCache::get(const std::string& text, int pixelSize, int align) {
  Impl& m = *impl_;
  if (!m.font || text.empty() || pixelSize < 1 || !m.renderer) return nullptr;
  std::string& key = m.key;
  // Cut at the same length as the rendered text below, so key and picture agree.
  key.assign(text, 0, std::min(text.size(), kMaxTextBytes));
  key.push_back('\0');
  key.append(std::to_string(pixelSize));
  // Alignment is a single last digit, so size and alignment can't run together: size 24 with
  // alignment 1 ends in "241".
  key.push_back(static_cast<char>('0' + (align & 3)));
  if (auto it = m.entries.find(key); it != m.entries.end()) {
    it->second.lastUsed = m.frame;
    return it->second.texture ? &it->second : nullptr;
  }
  if (m.entries.size() >= kMaxEntries) {
    // Full: keep only what this frame already drew.
    for (auto it = m.entries.begin(); it != m.entries.end();) {
      if (it->second.lastUsed == m.frame) {
        ++it;
        continue;
      }
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = m.entries.erase(it);
    }
  }

  Entry e;
  e.lastUsed = m.frame;
  // currentSize changes only if the call succeeds. Otherwise the text is not rendered at the wrong
  // size but stored without a texture.
  if (m.currentSize != pixelSize && TTF_SetFontSize(m.font, pixelSize) == 0)
    m.currentSize = pixelSize;
  if (m.currentSize == pixelSize) {
    TTF_SetFontWrappedAlign(m.font, align == 0   ? TTF_WRAPPED_ALIGN_LEFT
                                    : align == 2 ? TTF_WRAPPED_ALIGN_RIGHT
                                                 : TTF_WRAPPED_ALIGN_CENTER);
    std::string clipped(text, 0, std::min(text.size(), kMaxTextBytes));
    // Wrap length 0: break lines only at newlines.
    if (SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(m.font, clipped.c_str(),
                                                        SDL_Color{255, 255, 255, 255}, 0)) {
      e.texture = SDL_CreateTextureFromSurface(m.renderer, s);
      if (e.texture) {
        SDL_SetTextureBlendMode(e.texture, SDL_BLENDMODE_BLEND);
        e.width = s->w;
        e.height = s->h;
      }
      SDL_FreeSurface(s);
    }
  }
  // A failed string is remembered too, so it is not retried every frame.
  auto [it, inserted] = m.entries.emplace(key, e);
  (void)inserted;
  return it->second.texture ? &it->second : nullptr;
}

void TextCache::endFrame() {
  Impl& m = *impl_;
  for (auto it = m.entries.begin(); it != m.entries.end();) {
    // Text last used in frame 1 is still kept at the end of frame 121 (difference 120) and goes at
    // the end of frame 122.
    if (m.frame - it->second.lastUsed > kEvictAfterFrames) {
      if (it->second.texture) SDL_DestroyTexture(it->second.texture);
      it = m.entries.erase(it);
    } else {
      ++it;
    }
  }
  ++m.frame;
}

}  // namespace fm
