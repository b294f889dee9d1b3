// Application services for the desktop build (browser, quit, language,
// region) and a recording stand-in for tests.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services.h"

namespace fm {

// True for an address that may be handed to the system: an http, https
// or market address of printable ASCII without spaces or characters that
// addresses never hold raw, at most 4096 bytes.
bool isOpenableUrl(std::string_view url);
// The address a browser opens for an openable one: a store address
// ("market://details?…") becomes the store's web page; others are kept.
std::string webAddressFor(const std::string& url);

// The language name for a locale string such as "fr_FR.UTF-8", "zh_TW",
// "en" or "C" ("English", "French", "ChineseTraditional", ...); "Unknown"
// for a language outside the table. Empty, "C" and "POSIX" are English.
std::string languageFromLocale(std::string_view locale);
// The canonical language name for a name given in any letter case
// ("french" -> "French"); empty when the name is not a known language.
std::string canonicalLanguageName(std::string_view name);
// The country part of a locale ("fr_FR.UTF-8" -> "FR", "es_419" ->
// "419"); empty when there is none or it is malformed.
std::string regionFromLocale(std::string_view locale);

// Reads an environment variable; nullopt when unset.
using EnvLookup = std::function<std::optional<std::string>(const char*)>;
EnvLookup processEnvironment();

class DesktopApp : public AppServices {
 public:
  // `opener` is the program that receives the address as its only
  // argument (found on PATH).
  explicit DesktopApp(EnvLookup env = processEnvironment(), std::string opener = "xdg-open");

  bool openUrl(const std::string& url) override;
  void quit() override { quitRequested_ = true; }
  bool hasKeys() const override { return true; }
  // FRAYMARK_LANGUAGE (a language name) wins over LC_ALL, LC_MESSAGES
  // and LANG.
  std::string language() const override;
  // FRAYMARK_REGION (a region code) wins over the locale; "US" when
  // neither names one.
  std::string region() const override;

  bool quitRequested() const { return quitRequested_; }
  // Optional: lines about addresses that were refused or failed to open.
  std::function<void(const std::string&)> warn;

 private:
  std::string localeString() const;
  EnvLookup env_;
  std::string opener_;
  bool quitRequested_ = false;
};

// Records what the game asked for (tests, headless runs).
class FakeApp : public AppServices {
 public:
  // The language starts from FRAYMARK_LANGUAGE when it names a known
  // language, so scripted runs can choose it; otherwise English.
  FakeApp();
  // Accepted addresses are recorded; refused ones are not.
  bool openUrl(const std::string& url) override {
    if (!isOpenableUrl(url) || failOpen) return false;
    openedUrls.push_back(url);
    return true;
  }
  void quit() override { ++quitCalls; }
  std::string language() const override { return languageName; }
  std::string region() const override { return regionCode; }
  bool hasKeys() const override { return keys; }

  std::vector<std::string> openedUrls;
  bool keys = false;  // a desktop's keys and pads (a phone's touch screen by default)
  int quitCalls = 0;
  bool failOpen = false;
  std::string languageName = "English";
  std::string regionCode = "US";
};

}  // namespace fm
