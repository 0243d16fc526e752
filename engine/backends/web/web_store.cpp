// The store's item: a header line, the generation (flushes written so far), then one line a
// value: type, check, value, key (percent-escaped). Written whole at every flush.
#include "web/web_store.h"

#include <emscripten/emscripten.h>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "engine/base.h"

// In the page's script library (web_store.js).
extern "C" {
// A zero status means the storage cannot be used. A null result with a non-zero status means
// nothing is stored yet. The caller releases the text with free.
char* pe_web_storage_read(const char* name, int* status);
int pe_web_storage_write(const char* name, const char* text);
// A positive result is the number in the name of the kept copy; anything else means no copy was
// kept.
int pe_web_storage_set_aside(const char* name, const char* text);
char* pe_web_storage_error();
}

namespace pe::web {

namespace {

constexpr const char* kHeader = "panda-store 1";

std::string lastError() {
  char* e = pe_web_storage_error();
  std::string s = e ? e : "unknown";
  std::free(e);
  return s;
}

// A 32-bit FNV-1a hash over the type letter, the unescaped key and the value's text exactly as
// written, so decode can verify a line before trusting its number.
uint32_t check(char type, const std::string& key, const std::string& value) {
  uint32_t h = 2166136261u;
  auto mix = [&](unsigned char c) {
    h ^= c;
    h *= 16777619u;
  };
  mix(static_cast<unsigned char>(type));
  for (char c : key) mix(static_cast<unsigned char>(c));
  // The separator keeps key and value apart: without it, key "ab" with value "1" would hash like
  // key "a" with value "b1".
  mix(0x1f);
  for (char c : value) mix(static_cast<unsigned char>(c));
  return h;
}

// The key must stay one field without blanks, since decode splits lines at whitespace. "a b%"
// becomes "a%20b%25"; bytes outside ASCII are escaped one by one.
std::string escape(const std::string& key) {
  std::string out;
  for (unsigned char c : key) {
    if (c > 0x20 && c < 0x7f && c != '%') {
      out += char(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

bool unescape(const std::string& in, std::string& out) {
  out.clear();
  for (size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out += in[i];
      continue;
    }
    // Both digits must be there: in "a%2" the percent is at 1 and the size is 3, so 3 >= 3 refuses
    // it.
    if (i + 2 >= in.size()) return false;
    char hex[3] = {in[i + 1], in[i + 2], 0};
    char* end = nullptr;
    long v = std::strtol(hex, &end, 16);
    // strtol stops at the first character that is no hex digit, so "%4G" ends one short and is
    // refused.
    if (end != hex + 2) return false;
    out += char(v);
    i += 2;
  }
  return !out.empty();
}

std::string valueText(const StoreBackend::Value& v) {
  char buf[40];
  switch (v.type) {
    case StoreBackend::Type::Bool:
      return v.number != 0 ? "1" : "0";
    case StoreBackend::Type::Int:
      std::snprintf(buf, sizeof buf, "%.0f", v.number);
      return buf;
    case StoreBackend::Type::Float:
      // Nine significant digits are enough for a float to read back as the same float.
      std::snprintf(buf, sizeof buf, "%.9g", v.number);
      return buf;
  }
  return "0";
}

char typeLetter(StoreBackend::Type t) {
  return t == StoreBackend::Type::Bool ? 'b' : t == StoreBackend::Type::Int ? 'i' : 'f';
}

}  // namespace

std::string WebStore::encode(const std::map<std::string, Value>& values, unsigned generation) {
  std::string out = std::string(kHeader) + "\ngeneration " + std::to_string(generation) + "\n";
  for (const auto& [key, v] : values) {
    std::string text = valueText(v);
    char t = typeLetter(v.type);
    char sum[12];
    std::snprintf(sum, sizeof sum, "%08x", unsigned(check(t, key, text)));
    out += std::string(1, t) + " " + sum + " " + text + " " + escape(key) + "\n";
  }
  return out;
}

// False only when the header or generation line is unusable, with values left empty. A bad value
// line is skipped and counted in damaged, so one broken line does not cost the others.
bool WebStore::decode(const std::string& text, std::map<std::string, Value>& values,
                      unsigned& generation, int& damaged) {
  values.clear();
  damaged = 0;
  std::istringstream in(text);
  std::string line;
  if (!std::getline(in, line) || line != kHeader) return false;
  if (!std::getline(in, line) || line.rfind("generation ", 0) != 0) return false;
  char* end = nullptr;
  errno = 0;
  unsigned long g = std::strtoul(line.c_str() + 11, &end, 10);
  // Refuses overflow, trailing characters and a missing number; 11 is the length of "generation ".
  if (errno || *end || end == line.c_str() + 11 || g > UINT_MAX) return false;
  generation = unsigned(g);
  while (std::getline(in, line)) {
    if (line.empty()) continue;
    std::istringstream fields(line);
    std::string type, sum, value, escaped, key, extra;
    fields >> type >> sum >> value >> escaped;
    // A field that is missing leaves escaped empty, so testing the last one covers all four; a
    // fifth field also spoils the line.
    bool ok = !escaped.empty() && !(fields >> extra) && type.size() == 1 && sum.size() == 8 &&
              unescape(escaped, key);
    char sumText[12];
    if (ok) {
      std::snprintf(sumText, sizeof sumText, "%08x", unsigned(check(type[0], key, value)));
      ok = sum == sumText;
    }
    Value v;
    if (ok) {
      errno = 0;
      double n = std::strtod(value.c_str(), &end);
      // strtod also accepts "inf" and "nan", which are refused here.
      ok = !errno && *end == 0 && std::isfinite(n);
      v.number = n;
      if (type == "b") {
        v.type = Type::Bool;
        ok = ok && (n == 0 || n == 1);
      } else if (type == "i") {
        v.type = Type::Int;
        ok = ok && n == std::floor(n) && n >= double(INT_MIN) && n <= double(INT_MAX);
      } else if (type == "f") {
        v.type = Type::Float;
      } else {
        ok = false;
      }
    }
    if (ok) {
      values[key] = v;
    } else {
      ++damaged;
    }
  }
  return true;
}

WebStore::WebStore(std::string name, std::function<void(const std::string&)> notice)
    : name_(std::move(name)), notice_(std::move(notice)) {
  int status = 0;
  char* raw = pe_web_storage_read(name_.c_str(), &status);
  if (!status) {
    say("The browser keeps no saved game here (" + lastError() +
        "): this visit plays on, and nothing is saved");
    return;
  }
  persistent_ = true;
  if (!raw) return;  // a first visit
  std::string text = raw;
  std::free(raw);
  int damaged = 0;
  if (!decode(text, values_, generation_, damaged)) {
    // Set aside before the game goes on, because the next successful flush writes over the item of
    // this name.
    int aside = pe_web_storage_set_aside(name_.c_str(), text.c_str());
    values_.clear();
    generation_ = 0;
    say("The saved game in the browser is damaged: " +
        (aside > 0 ? "it is kept aside as " + name_ + ".damaged-" + std::to_string(aside)
                   : std::string("it could not be kept")) +
        ", and the game starts afresh");
    return;
  }
  if (damaged > 0) {
    say("The saved game in the browser had " + std::to_string(damaged) +
        " damaged value(s): they read as never saved");
    // The next flush then rewrites the item without the damaged lines, even if the game changes
    // nothing.
    dirty_ = true;
  }
}

// One line, where the player can see it (the page's notice), else in the log.
void WebStore::say(const std::string& line) {
  if (notice_)
    notice_(line);
  else
    log("%s", line.c_str());
}

bool WebStore::getBoolForKey(const std::string& key, bool dflt) {
  auto it = values_.find(key);
  return it == values_.end() ? dflt : it->second.number != 0;
}

// The stored type is not checked: a float 3.7 reads as 3. The limits are tested first because
// converting an out-of-range double to int is undefined.
int WebStore::getIntegerForKey(const std::string& key, int dflt) {
  auto it = values_.find(key);
  if (it == values_.end()) return dflt;
  double n = it->second.number;
  if (std::isnan(n)) return 0;
  if (n >= double(INT_MAX)) return INT_MAX;
  if (n <= double(INT_MIN)) return INT_MIN;
  return int(n);
}

float WebStore::getFloatForKey(const std::string& key, float dflt) {
  auto it = values_.find(key);
  return it == values_.end() ? dflt : float(it->second.number);
}

// The setters change only memory and mark the store dirty, even for an equal value; flush does the
// writing.
void WebStore::setBoolForKey(const std::string& key, bool v) {
  values_[key] = Value{Type::Bool, v ? 1.0 : 0.0};
  dirty_ = true;
}

void WebStore::setIntegerForKey(const std::string& key, int v) {
  values_[key] = Value{Type::Int, double(v)};
  dirty_ = true;
}

void WebStore::setFloatForKey(const std::string& key, float v) {
  values_[key] = Value{Type::Float, double(v)};
  dirty_ = true;
}

void WebStore::removeKey(const std::string& key) {
  if (values_.erase(key)) dirty_ = true;
}

bool WebStore::flush() {
  if (!persistent_) return false;
  if (!dirty_) return true;
  // The new number counts only once the write succeeds: at generation 4 a refused write of 5
  // leaves 4, and the retry writes 5 again.
  std::string text = encode(values_, generation_ + 1);
  if (!pe_web_storage_write(name_.c_str(), text.c_str())) {
    // The player is told once, not at every failed flush. dirty_ stays set, so the next flush
    // tries again.
    if (!fullSaid_) {
      fullSaid_ = true;
      say("The browser refused to save the game (" + lastError() +
          "): it plays on, and saving is tried again at the next change");
    }
    lastFailed_ = true;
    return false;
  }
  ++generation_;
  dirty_ = false;
  lastFailed_ = false;
  return true;
}

// The write finishes inside flush, so there is nothing to wait for and the timeout is ignored; the
// answer is how the last attempted write went.
StoreBackend::Wait WebStore::waitForWriter(std::chrono::milliseconds) {
  return persistent_ && !lastFailed_ ? Wait::Durable : Wait::Failed;
}

}  // namespace pe::web
