// Property lists (XML or binary), read through the system's property-list library.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace pe {

struct PlistValue;
using PlistDict = std::map<std::string, PlistValue>;
using PlistArray = std::vector<PlistValue>;

struct PlistValue {
  std::variant<std::monostate, bool, int64_t, double, std::string, PlistArray, PlistDict> v;
  bool isDict() const { return std::holds_alternative<PlistDict>(v); }
  bool isArray() const { return std::holds_alternative<PlistArray>(v); }
  bool isString() const { return std::holds_alternative<std::string>(v); }
  bool isNumber() const {
    return std::holds_alternative<int64_t>(v) || std::holds_alternative<double>(v);
  }
  const PlistDict* dict() const { return std::get_if<PlistDict>(&v); }
  const PlistArray* array() const { return std::get_if<PlistArray>(&v); }
  const std::string* string() const { return std::get_if<std::string>(&v); }
  std::optional<double> number() const;  // integers and reals
  std::optional<bool> boolean() const;
};

// Parses a whole document; nullopt and a message when it is not a well-formed property list.
std::optional<PlistValue> parsePlist(const std::string& data, std::string& error);
// Reads a file from the resources; nullopt with a log line naming the file and the fault.
std::optional<PlistValue> loadPlist(const std::string& file);

}  // namespace pe
