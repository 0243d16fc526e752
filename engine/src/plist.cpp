// Property lists through libplist: XML and binary documents become PlistValue trees.
//
// Conversion: dict, array, string, integer, real and bool map to their PlistValue kinds; dates,
// data and UIDs (which nothing in the game reads) become an empty value (std::monostate). A
// document either converts whole or is refused with a message; nothing half-read is handed on.
#include "engine/plist.h"

#include <plist/plist.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "engine/base.h"
#include "engine/files.h"

namespace pe {

namespace {

// Deeper documents are refused rather than risk the stack; no real file comes near.
constexpr int kMaxDepth = 256;
// Larger trees are refused: more values than the largest XML document we read could hold. A
// binary list may name one object many times over, a tree that grows as a power of its size.
constexpr uint64_t kMaxValues = uint64_t(1) << 17;

std::string tooDeep() { return "nested more than " + std::to_string(kMaxDepth) + " levels deep"; }

// ---- The shape of a document, judged from its bytes ----
// The library recurses as deep as a document nests, in its parse and in its free, so a deep one
// overflows a small thread's stack before any limit could be checked on its tree; and it builds
// a binary list's object anew each time it is named. Both are judged before the library sees the
// document.

// XML: array and dict tags opened and closed, outside comments, CDATA sections, processing
// instructions and declarations. What is doubtful counts deeper: a tag with attributes opens a
// level, a close never goes below none, a declaration ends at its first '>'.
bool xmlShapeFits(const std::string& d, std::string& error) {
  auto after = [&](const char* end, size_t from) {
    size_t at = d.find(end, from);
    return at == std::string::npos ? d.size() : at + std::strlen(end);
  };
  int depth = 0;
  for (size_t i = d.find('<'); i != std::string::npos; i = d.find('<', i)) {
    if (d.compare(i, 4, "<!--") == 0) {
      i = after("-->", i + 4);
    } else if (d.compare(i, 9, "<![CDATA[") == 0) {
      i = after("]]>", i + 9);
    } else if (d.compare(i, 2, "<!") == 0 || d.compare(i, 2, "<?") == 0) {
      i = after(">", i + 2);
    } else {
      bool closing = d.compare(i, 2, "</") == 0;
      size_t name = i + (closing ? 2 : 1);
      size_t nameEnd = std::min(d.find_first_of(" \t\r\n/>", name), d.size());
      std::string_view tag(d.data() + name, nameEnd - name);
      i = nameEnd;
      if (tag != "array" && tag != "dict") continue;
      if (closing) {
        depth = std::max(0, depth - 1);
        continue;
      }
      size_t rest = d.find_first_not_of(" \t\r\n", nameEnd);
      bool empty = rest != std::string::npos && d.compare(rest, 2, "/>") == 0;
      if (!empty && ++depth > kMaxDepth) {
        error = tooDeep();
        return false;
      }
    }
  }
  return true;
}

// Binary: the trailer, the offset table and every container's references, followed without
// recursion (the walk's own path is bounded by the depth limit); each object's height and value
// count are worked out once, so a repeated object costs nothing more.
class BinaryShape {
 public:
  explicit BinaryShape(const std::string& d) : d_(d) {}

  bool fits(std::string& error) {
    if (!readTrailer()) return malformed(error);
    state_.assign(size_t(objects_), State::New);
    height_.assign(size_t(objects_), 0);
    values_.assign(size_t(objects_), 0);
    if (!enter(top_)) return malformed(error);
    while (!path_.empty()) {
      Step& step = path_.back();
      if (step.next < step.children.size()) {
        uint64_t child = step.children[step.next++];
        if (state_[child] == State::OnPath) {
          error = "an object holds itself";
          return false;
        }
        if (state_[child] == State::New) {
          if (path_.size() > size_t(kMaxDepth)) {
            error = tooDeep();
            return false;
          }
          if (!enter(child)) return malformed(error);
        }
        continue;
      }
      uint32_t height = 0;
      uint64_t values = 1;
      for (uint64_t child : step.children) {
        height = std::max(height, height_[child]);
        values = std::min(values + values_[child], kMaxValues + 1);
      }
      height = step.container ? height + 1 : 0;
      if (height > uint32_t(kMaxDepth)) {
        error = tooDeep();
        return false;
      }
      if (values > kMaxValues) {
        error = "more than " + std::to_string(kMaxValues) + " values";
        return false;
      }
      height_[step.object] = height;
      values_[step.object] = values;
      state_[step.object] = State::Done;
      path_.pop_back();
    }
    return true;
  }

 private:
  enum class State : uint8_t { New, OnPath, Done };
  struct Step {
    uint64_t object = 0;
    bool container = false;
    std::vector<uint64_t> children;
    size_t next = 0;
  };

  static bool malformed(std::string& error) {
    error = "not a well-formed property list";
    return false;
  }

  // A big-endian number of `bytes` bytes at `at`; the caller has checked that they are there.
  uint64_t number(size_t at, unsigned bytes) const {
    uint64_t n = 0;
    for (unsigned k = 0; k < bytes; ++k) n = (n << 8) | uint8_t(d_[at + k]);
    return n;
  }

  bool readTrailer() {
    constexpr size_t kHeader = 8, kTrailer = 32;
    if (d_.size() < kHeader + kTrailer + 1) return false;
    end_ = d_.size() - kTrailer;  // objects and the offset table lie before it
    offsetSize_ = uint8_t(d_[end_ + 6]);
    refSize_ = uint8_t(d_[end_ + 7]);
    if (offsetSize_ < 1 || offsetSize_ > 8 || refSize_ < 1 || refSize_ > 8) return false;
    objects_ = number(end_ + 8, 8);
    top_ = number(end_ + 16, 8);
    table_ = number(end_ + 24, 8);
    return objects_ > 0 && top_ < objects_ && table_ >= kHeader && table_ <= end_ &&
           objects_ <= (end_ - table_) / offsetSize_;
  }

  // Puts an object on the walk's path with the objects it refers to; false when it cannot be
  // read.
  bool enter(uint64_t object) {
    Step step;
    step.object = object;
    uint64_t at = number(size_t(table_ + object * offsetSize_), offsetSize_);
    if (at < 8 || at >= end_) return false;
    uint8_t marker = uint8_t(d_[size_t(at)]);
    unsigned kind = marker >> 4;
    // Arrays, ordered sets, sets and dictionaries; a dictionary names its keys and its values.
    step.container = kind == 0xA || kind == 0xB || kind == 0xC || kind == 0xD;
    if (step.container) {
      uint64_t count = marker & 0x0F;
      size_t pos = size_t(at) + 1;
      if (count == 0x0F) {  // the count follows as an integer object
        if (pos >= end_) return false;
        uint8_t intMarker = uint8_t(d_[pos]);
        unsigned bytes = 1u << (intMarker & 0x0F);
        if ((intMarker >> 4) != 0x1 || bytes > 8 || pos + 1 + bytes > end_) return false;
        count = number(pos + 1, bytes);
        pos += 1 + bytes;
      }
      if (kind == 0xD) {
        if (count > (end_ - pos) / refSize_ / 2) return false;
        count *= 2;
      } else if (count > (end_ - pos) / refSize_) {
        return false;
      }
      step.children.reserve(size_t(count));
      for (uint64_t k = 0; k < count; ++k) {
        uint64_t ref = number(pos + size_t(k) * refSize_, refSize_);
        if (ref >= objects_) return false;
        step.children.push_back(ref);
      }
    }
    state_[object] = State::OnPath;
    path_.push_back(std::move(step));
    return true;
  }

  const std::string& d_;
  size_t end_ = 0;
  unsigned offsetSize_ = 0, refSize_ = 0;
  uint64_t objects_ = 0, top_ = 0, table_ = 0;
  std::vector<State> state_;
  std::vector<uint32_t> height_;
  std::vector<uint64_t> values_;
  std::vector<Step> path_;
};

bool shapeFits(const std::string& data, std::string& error) {
  if (data.compare(0, 8, "bplist00") == 0) return BinaryShape(data).fits(error);
  return xmlShapeFits(data, error);
}

struct PlistFree {
  void operator()(plist_t p) const { plist_free(p); }
};
using PlistPtr = std::unique_ptr<void, PlistFree>;

bool convert(plist_t node, int depth, PlistValue& out, std::string& error) {
  if (depth > kMaxDepth) {
    error = "nested more than " + std::to_string(kMaxDepth) + " levels deep";
    return false;
  }
  switch (plist_get_node_type(node)) {
    case PLIST_BOOLEAN: {
      uint8_t b = 0;
      plist_get_bool_val(node, &b);
      out.v = b != 0;
      return true;
    }
    case PLIST_UINT: {
      uint64_t u = 0;
      plist_get_uint_val(node, &u);
      // The library keeps negative integers in two's complement.
      out.v = static_cast<int64_t>(u);
      return true;
    }
    case PLIST_REAL: {
      double d = 0;
      plist_get_real_val(node, &d);
      out.v = d;
      return true;
    }
    case PLIST_STRING: {
      // The pointer, not a copy: the copying call asserts on strings the library itself
      // accepted with a stray NUL inside.
      const char* s = plist_get_string_ptr(node, nullptr);
      out.v = std::string(s ? s : "");
      return true;
    }
    case PLIST_KEY: {
      char* s = nullptr;
      plist_get_key_val(node, &s);
      out.v = std::string(s ? s : "");
      std::free(s);
      return true;
    }
    case PLIST_ARRAY: {
      PlistArray array;
      uint32_t n = plist_array_get_size(node);
      array.reserve(n);
      for (uint32_t i = 0; i < n; ++i) {
        plist_t item = plist_array_get_item(node, i);
        if (!item) {
          error = "array item " + std::to_string(i) + " is missing";
          return false;
        }
        PlistValue value;
        if (!convert(item, depth + 1, value, error)) return false;
        array.push_back(std::move(value));
      }
      out.v = std::move(array);
      return true;
    }
    case PLIST_DICT: {
      PlistDict dict;
      plist_dict_iter it = nullptr;
      plist_dict_new_iter(node, &it);
      if (!it) {
        error = "dictionary cannot be read";
        return false;
      }
      bool ok = true;
      for (;;) {
        char* key = nullptr;
        plist_t item = nullptr;
        plist_dict_next_item(node, it, &key, &item);
        if (!item) {
          std::free(key);
          break;
        }
        std::string k(key ? key : "");
        std::free(key);
        PlistValue value;
        if (!convert(item, depth + 1, value, error)) {
          error = "in \"" + k + "\": " + error;
          ok = false;
          break;
        }
        dict[k] = std::move(value);
      }
      std::free(it);
      if (!ok) return false;
      out.v = std::move(dict);
      return true;
    }
    case PLIST_DATE:
    case PLIST_DATA:
    case PLIST_UID:
      out.v = std::monostate{};
      return true;
    default:
      error = "unknown value type";
      return false;
  }
}

}  // namespace

std::optional<double> PlistValue::number() const {
  if (auto i = std::get_if<int64_t>(&v)) return double(*i);
  if (auto d = std::get_if<double>(&v)) return *d;
  return std::nullopt;
}

std::optional<bool> PlistValue::boolean() const {
  if (auto b = std::get_if<bool>(&v)) return *b;
  return std::nullopt;
}

std::optional<PlistValue> parsePlist(const std::string& data, std::string& error) {
  error.clear();
  if (data.empty()) {
    error = "the document is empty";
    return std::nullopt;
  }
  if (data.size() > std::numeric_limits<uint32_t>::max()) {
    error = "the document is too large";
    return std::nullopt;
  }
  if (!shapeFits(data, error)) return std::nullopt;
  plist_t raw = nullptr;
  plist_from_memory(data.data(), uint32_t(data.size()), &raw);
  PlistPtr root(raw);
  if (!root) {
    error = "not a well-formed property list";
    return std::nullopt;
  }
  if (plist_is_binary(data.data(), uint32_t(data.size()))) {
    // The binary reader can leave key and string lengths that disagree with their text, and the
    // library's accessors abort on those. Passing the tree once through XML makes it consistent.
    char* xml = nullptr;
    uint32_t length = 0;
    plist_to_xml(root.get(), &xml, &length);
    if (!xml) {
      error = "not a well-formed property list";
      return std::nullopt;
    }
    plist_t again = nullptr;
    plist_from_xml(xml, length, &again);
    plist_to_xml_free(xml);
    root.reset(again);
    if (!root) {
      error = "not a well-formed property list";
      return std::nullopt;
    }
  }
  PlistValue value;
  if (!convert(root.get(), 0, value, error)) return std::nullopt;
  return value;
}

std::optional<PlistValue> loadPlist(const std::string& file) {
  auto data = FileUtils::getInstance().readFile(file, AssetLimits::kPropertyList);
  if (!data) return std::nullopt;  // logged by the reader
  std::string error;
  auto value = parsePlist(*data, error);
  if (!value) log("Property list %s is malformed: %s", file.c_str(), error.c_str());
  return value;
}

}  // namespace pe
