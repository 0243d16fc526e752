// Property lists through libplist: XML and binary documents become PlistValue trees.
//
// Conversion: dict, array, string, integer, real and bool map to their PlistValue kinds; dates,
// data and UIDs (which nothing in the game reads) become an empty value (std::monostate). A
// document either converts whole or is refused with a message; nothing half-read is handed on.
#include "engine/plist.h"

#include <plist/plist.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "engine/base.h"
#include "engine/files.h"

namespace pe {

namespace {

// Deeper documents are refused rather than risk the stack; no real file comes near.
constexpr int kMaxDepth = 256;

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
  auto data = FileUtils::getInstance().readFile(file);
  if (!data) {
    log("Property list %s cannot be read", file.c_str());
    return std::nullopt;
  }
  std::string error;
  auto value = parsePlist(*data, error);
  if (!value) log("Property list %s is malformed: %s", file.c_str(), error.c_str());
  return value;
}

}  // namespace pe
