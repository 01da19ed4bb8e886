// A small JSON reader, for the result files the pupils' page downloads.
// Strict (RFC 8259): anything else, or nesting deeper than 64, is refused.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

struct JsonValue {
  enum class Kind { Null, Boolean, Number, String, Array, Object };
  Kind kind = Kind::Null;
  bool boolean = false;
  double number = 0;
  std::string text;                                      // a string, in UTF-8
  std::vector<JsonValue> items;                          // an array
  std::vector<std::pair<std::string, JsonValue>> members;  // an object, in order

  // The member called `name` of an object; null when none (or not an object).
  const JsonValue* Member(std::string_view name) const;
  // Member by member down a path of names; null when one is missing.
  const JsonValue* At(std::initializer_list<std::string_view> path) const;
};

// Parses the whole of `text`; false when it is not one JSON value.
bool ParseJson(std::string_view text, JsonValue& out);
