#pragma once
// The C library's locale for tests that depend on it. A test that names a
// locale must run in that locale: when it is not installed the test fails
// (scripts/install-deps generates every locale the tests name), rather than
// passing quietly in the C locale.

#include <clocale>
#include <cstdlib>
#include <string>

namespace testsupport {

// True when the C library can load `name` (for example "ru_RU.UTF-8").
inline bool localeInstalled(const char* name) {
#if defined(_WIN32)
  _locale_t loaded = _create_locale(LC_ALL, name);
  if (!loaded) return false;
  _free_locale(loaded);
#else
  locale_t loaded = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
  if (!loaded) return false;
  freelocale(loaded);
#endif
  return true;
}

// The locales the environment names (LC_ALL, LC_NUMERIC and LANG, each when
// set and not empty) that are not installed, each followed by a space; empty
// when all are. Qt takes the separator from these variables even when the C
// library cannot load them, so a test whose locale comes from its
// environment checks this first.
inline std::string missingEnvironmentLocales() {
  std::string missing;
  for (const char* variable : {"LC_ALL", "LC_NUMERIC", "LANG"}) {
    const char* name = std::getenv(variable);
    if (name && *name && !localeInstalled(name)) missing += std::string(name) + " ";
  }
  return missing;
}

// Sets the process locale (LC_ALL) for its lifetime and restores the one
// before. ok() is false when the locale could not be set; the locale is then
// unchanged.
class ScopedProcessLocale {
 public:
  explicit ScopedProcessLocale(const char* name) {
    if (const char* before = std::setlocale(LC_ALL, nullptr)) before_ = before;
    ok_ = std::setlocale(LC_ALL, name) != nullptr;
  }
  ~ScopedProcessLocale() {
    if (ok_) std::setlocale(LC_ALL, before_.c_str());
  }
  ScopedProcessLocale(const ScopedProcessLocale&) = delete;
  ScopedProcessLocale& operator=(const ScopedProcessLocale&) = delete;

  bool ok() const { return ok_; }

 private:
  std::string before_ = "C";
  bool ok_ = false;
};

}  // namespace testsupport
