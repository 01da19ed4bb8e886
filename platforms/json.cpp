/*
 * Parses JSON by recursive descent into a tree of JsonValue. Value looks at one character and
 * hands over to String, Number or itself, each moving the shared cursor `at` past what it
 * accepted. A malformed token ends the whole parse without rewinding, so after a false result the
 * output may be half filled. String, Number, Hex4 and Word do not skip blanks; their callers do so
 * where blanks are allowed.
 */
#include "platforms/json.h"

#include <cstdlib>

#include "console/cp437.h"

namespace {

// Bounds the recursion of Value, and so the call stack. The outermost value has depth 0: a value
// inside 64 containers is accepted, one inside 65 refused.
constexpr int kMaxDepth = 64;

struct Reader {
  std::string_view s;
  std::size_t at = 0;

  void Blanks() {
    while (at < s.size() && (s[at] == ' ' || s[at] == '\t' || s[at] == '\n' || s[at] == '\r')) ++at;
  }
  // Blanks are skipped even when `c` is not found; they mean nothing between tokens, so the caller
  // can go on from there.
  bool Take(char c) {
    Blanks();
    if (at < s.size() && s[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  bool Word(std::string_view w) {
    // Near the end substr gives a shorter piece, which cannot equal the word. It would throw if
    // `at` passed the end, so the cursor must never exceed s.size().
    if (s.substr(at, w.size()) != w) return false;
    at += w.size();
    return true;
  }

  bool Hex4(unsigned long& c) {
    if (at + 4 > s.size()) return false;
    c = 0;
    for (int i = 0; i < 4; ++i) {
      const char h = s[at++];
      c <<= 4;
      if (h >= '0' && h <= '9') c |= static_cast<unsigned long>(h - '0');
      else if (h >= 'a' && h <= 'f') c |= static_cast<unsigned long>(h - 'a' + 10);
      else if (h >= 'A' && h <= 'F') c |= static_cast<unsigned long>(h - 'A' + 10);
      else return false;
    }
    return true;
  }

  // Appends to `out` without clearing it, so the caller passes an empty string. Succeeds only at
  // the closing quote; text that ends before it is refused.
  bool String(std::string& out) {
    if (at >= s.size() || s[at] != '"') return false;
    ++at;
    while (at < s.size()) {
      // Unsigned, because where char is signed the bytes of an accented letter would be negative
      // and fail the control-character test below.
      const unsigned char c = static_cast<unsigned char>(s[at++]);
      if (c == '"') return true;
      if (c < 0x20) return false;
      if (c != '\\') {
        out += static_cast<char>(c);
        continue;
      }
      if (at >= s.size()) return false;
      const char e = s[at++];
      switch (e) {
        case '"': case '\\': case '/': out += e; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          unsigned long u = 0;
          if (!Hex4(u)) return false;
          if (u >= 0xD800 && u < 0xDC00) {
            unsigned long low = 0;
            if (!Word("\\u") || !Hex4(low) || low < 0xDC00 || low >= 0xE000) return false;
            // Each half of a surrogate pair carries ten bits: D83D and DE00 give 0x10000 + 0xF400
            // + 0x200 = 0x1F600. A half without its partner is refused.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
          } else if (u >= 0xDC00 && u < 0xE000) {
            return false;
          }
          AppendUtf8(out, static_cast<char32_t>(u));
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  bool Number(double& out) {
    const std::size_t from = at;
    if (at < s.size() && s[at] == '-') ++at;
    auto digits = [&] {
      const std::size_t d = at;
      while (at < s.size() && s[at] >= '0' && s[at] <= '9') ++at;
      return at - d;
    };
    // A leading zero stands alone: of "012" only "0" is read, and the "12" left over makes the
    // caller fail.
    if (at < s.size() && s[at] == '0') ++at;
    else if (digits() == 0) return false;
    if (at < s.size() && s[at] == '.') {
      ++at;
      if (digits() == 0) return false;
    }
    if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
      ++at;
      if (at < s.size() && (s[at] == '+' || s[at] == '-')) ++at;
      if (digits() == 0) return false;
    }
    // strtod needs a terminating null, which a string_view does not promise, hence the copy.
    out = std::strtod(std::string(s.substr(from, at - from)).c_str(), nullptr);
    return true;
  }

  bool Value(JsonValue& v, int depth) {
    if (depth > kMaxDepth) return false;
    Blanks();
    if (at >= s.size()) return false;
    const char c = s[at];
    if (c == '{') {
      v.kind = JsonValue::Kind::Object;
      ++at;
      // The empty object is settled before the loop, which demands a member after each comma;
      // "{,}" and a trailing comma are therefore refused.
      if (Take('}')) return true;
      do {
        Blanks();
        std::pair<std::string, JsonValue> member;
        if (!String(member.first) || !Take(':') || !Value(member.second, depth + 1)) return false;
        v.members.push_back(std::move(member));
      } while (Take(','));
      return Take('}');
    }
    if (c == '[') {
      v.kind = JsonValue::Kind::Array;
      ++at;
      if (Take(']')) return true;
      do {
        // The element is added first and filled in place; the recursion only touches that
        // element's own contents, so the reference from back() stays valid.
        v.items.emplace_back();
        if (!Value(v.items.back(), depth + 1)) return false;
      } while (Take(','));
      return Take(']');
    }
    if (c == '"') {
      v.kind = JsonValue::Kind::String;
      return String(v.text);
    }
    if (Word("true") || Word("false")) {
      v.kind = JsonValue::Kind::Boolean;
      // The cursor is just past the word: "true" ends in "ue" and "false" in "se", so the last
      // letter but one decides.
      v.boolean = s[at - 1] == 'e' && s[at - 2] == 'u';
      return true;
    }
    if (Word("null")) return true;
    v.kind = JsonValue::Kind::Number;
    return Number(v.number);
  }
};

}  // namespace

const JsonValue* JsonValue::Member(std::string_view name) const {
  if (kind != Kind::Object) return nullptr;
  for (const auto& [key, value] : members)
    if (key == name) return &value;
  return nullptr;
}

const JsonValue* JsonValue::At(std::initializer_list<std::string_view> path) const {
  // An empty path gives this value itself. The pointer leads into the tree and is good only while
  // the tree is neither changed nor destroyed.
  const JsonValue* v = this;
  for (std::string_view name : path) {
    v = v->Member(name);
    if (v == nullptr) return nullptr;
  }
  return v;
}

bool ParseJson(std::string_view text, JsonValue& out) {
  // Starts afresh, so a reused `out` keeps nothing of an earlier parse.
  out = JsonValue{};
  // A byte-order mark is no part of the value, but some editors write one.
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  Reader r{text};
  if (!r.Value(out, 0)) return false;
  r.Blanks();
  // Anything but blanks after the value is refused, as in "1 2".
  return r.at == text.size();
}
