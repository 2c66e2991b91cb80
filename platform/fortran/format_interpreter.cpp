// The run-time format interpreter: parses a format text into a tree of edit descriptors and
// applies it to an item list as a formatted WRITE does.
#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "include/fstring.h"
#include "platform/fortran/format.h"

namespace vuk::fortran {
namespace {

constexpr int kMaxNesting = 64;
// Limits that keep a hostile format (huge repeat counts, far tabs) from exhausting memory or
// running for ever.
constexpr std::size_t kMaxRecordLength = std::size_t{1} << 22;
constexpr std::size_t kMaxRecords = std::size_t{1} << 16;
constexpr std::size_t kMaxOutput = std::size_t{1} << 24;
constexpr long kMaxSteps = long{1} << 22;

enum class Kind { Literal, Skip, Tab, TabLeft, Slash, Dollar, Colon, Scale, Data, Group };

struct Node {
  Kind kind = Kind::Literal;
  int repeat = 1;
  char code = 0;  // data descriptor letter: I F E D G L A
  int w = -1;     // -1: no width given (A)
  int d = -1;     // -1: no digit count given
  int e = 0;      // exponent digits, 0: default form
  int m = -1;     // minimum digits of I, -1: none
  int n = 0;      // count of X, T, TL, TR; factor of P
  std::string text;
  std::vector<Node> children;
};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

class Parser {
 public:
  explicit Parser(std::string_view fmt) : source_(fmt) {}

  // Parses the whole format; on failure returns false with a message in error.
  bool parse(Node& root, std::string& error) {
    if (!compact(error)) return false;
    if (at() != '(') return fail("Format must begin with '('", error);
    ++i_;
    root.kind = Kind::Group;
    return parse_list(root, 1, error);
  }

 private:
  // Drops blanks outside literals and upper-cases the letters, remembering where each kept
  // character stood in the original text.
  bool compact(std::string& error) {
    text_.reserve(source_.size());
    char quote = 0;
    int depth = 0;
    for (std::size_t k = 0; k < source_.size(); ++k) {
      const char c = source_[k];
      if (quote != 0) {
        if (c == quote && k + 1 < source_.size() && source_[k + 1] == quote) {
          keep(c, k);  // a doubled quote stays doubled here; the literal parser reads it as one
          ++k;
        } else if (c == quote) {
          quote = 0;
        }
        keep(c, k);
        continue;
      }
      if (c == ' ' || c == '\t') continue;
      if (c == '\'' || c == '"') quote = c;
      keep(fupper_char(c), k);
      if (c == '(') ++depth;
      if (c == ')' && --depth == 0) break;  // what follows the format is no part of it
    }
    if (quote != 0) {
      error = "Unterminated character literal in format";
      return false;
    }
    return true;
  }

  void keep(char c, std::size_t column) {
    text_.push_back(c);
    column_.push_back(column);
  }

  char at() const { return i_ < text_.size() ? text_[i_] : '\0'; }

  bool fail(std::string_view what, std::string& error) const {
    const std::size_t column = i_ < column_.size() ? column_[i_] + 1 : source_.size() + 1;
    error = std::string(what) + " at column " + std::to_string(column) + " of format";
    return false;
  }

  // An unsigned number; false when there are no digits or it is too large.
  bool number(int& value, std::string_view what, std::string& error) {
    if (!is_digit(at())) return fail(what, error);
    long v = 0;
    while (is_digit(at())) {
      v = v * 10 + (at() - '0');
      if (v > kMaxFieldWidth) return fail("Number too large", error);
      ++i_;
    }
    value = static_cast<int>(v);
    return true;
  }

  bool parse_list(Node& group, int depth, std::string& error) {
    if (depth > kMaxNesting) return fail("Groups nested too deeply", error);
    while (true) {
      if (at() == '\0') return fail("Missing ')'", error);
      if (at() == ')') {
        ++i_;
        return true;
      }
      if (!parse_item(group.children, depth, error)) return false;
      if (at() == ',') {
        ++i_;
        if (at() == ')' || at() == ',') return fail("Missing edit descriptor", error);
      }
    }
  }

  bool parse_item(std::vector<Node>& out, int depth, std::string& error) {
    const char c = at();
    Node node;
    if (c == '\'' || c == '"') {
      ++i_;
      node.kind = Kind::Literal;
      while (true) {  // the text was checked for an end quote; a doubled quote is kept as one
        if (at() == c && i_ + 1 < text_.size() && text_[i_ + 1] == c) {
          node.text.push_back(c);
          i_ += 2;
        } else if (at() == c) {
          ++i_;
          break;
        } else {
          node.text.push_back(at());
          ++i_;
        }
      }
    } else if (c == '/' || c == ':' || c == '$') {
      ++i_;
      node.kind = c == '/' ? Kind::Slash : c == ':' ? Kind::Colon : Kind::Dollar;
    } else if (c == '+' || c == '-' || is_digit(c)) {
      const bool sign = !is_digit(c);
      if (sign) ++i_;
      int r = 0;
      if (!number(r, "Number expected", error)) return false;
      const char next = at();
      if (next == 'P') {
        ++i_;
        node.kind = Kind::Scale;
        node.n = c == '-' ? -r : r;
      } else if (sign) {
        return fail("Sign allowed only before P", error);
      } else if (r == 0) {
        return fail("Positive repeat count required", error);
      } else if (next == 'X') {
        ++i_;
        node.kind = Kind::Skip;
        node.n = r;
      } else if (next == '/') {
        ++i_;
        node.kind = Kind::Slash;
        node.repeat = r;
      } else if (next == '(') {
        ++i_;
        node.kind = Kind::Group;
        node.repeat = r;
        if (!parse_list(node, depth + 1, error)) return false;
      } else {
        node.repeat = r;
        if (!parse_data(node, error)) return false;
      }
    } else if (c == '(') {
      ++i_;
      node.kind = Kind::Group;
      if (!parse_list(node, depth + 1, error)) return false;
    } else if (c == 'X') {
      ++i_;
      node.kind = Kind::Skip;  // X alone: one column, as the run-time accepts
      node.n = 1;
    } else if (c == 'T') {
      ++i_;
      node.kind = Kind::Tab;
      if (at() == 'L' || at() == 'R') {
        node.kind = at() == 'L' ? Kind::TabLeft : Kind::Skip;
        ++i_;
      }
      if (!number(node.n, "Column count required after T", error)) return false;
      if (node.kind == Kind::Tab && node.n == 0) return fail("Positive column required", error);
    } else {
      if (!parse_data(node, error)) return false;
    }
    out.push_back(std::move(node));
    return true;
  }

  // A data edit descriptor after its repeat count.
  bool parse_data(Node& node, std::string& error) {
    const char c = at();
    if (c == '\0' || std::string_view("IFEDGLA").find(c) == std::string_view::npos)
      return fail("Unknown edit descriptor", error);
    ++i_;
    node.kind = Kind::Data;
    node.code = c;
    if (c == 'A' && !is_digit(at())) return true;
    if (!number(node.w, "Field width required", error)) return false;
    const bool zero_allowed = c == 'I' || c == 'F' || c == 'G';
    if (node.w == 0 && !zero_allowed) return fail("Positive field width required", error);
    if (c == 'A' || c == 'L') return true;
    if (at() == '.') {
      ++i_;
      int digits = 0;
      if (!number(digits, "Digit count required after '.'", error)) return false;
      (c == 'I' ? node.m : node.d) = digits;
    } else if (c != 'I' && !(c == 'G' && node.w == 0)) {
      return fail("'.' and digit count required", error);
    }
    if (c == 'I' && node.w > 0 && node.m > node.w)
      return fail("Minimum digits exceed field width", error);
    if ((c == 'E' || c == 'G') && at() == 'E') {
      if (node.w == 0) return fail("Exponent digits not allowed with G0", error);
      ++i_;
      if (!number(node.e, "Exponent digits required", error)) return false;
      if (node.e == 0) return fail("Positive exponent digits required", error);
    }
    return true;
  }

  std::string_view source_;
  std::string text_;
  std::vector<std::size_t> column_;  // original position of each character of text_
  std::size_t i_ = 0;
};

bool has_data(const std::vector<Node>& nodes, std::size_t from) {
  for (std::size_t k = from; k < nodes.size(); ++k) {
    if (nodes[k].kind == Kind::Data) return true;
    if (nodes[k].kind == Kind::Group && has_data(nodes[k].children, 0)) return true;
  }
  return false;
}

const char* type_name(const FormatItem& item) {
  switch (item.index()) {
    case 0:
      return "an integer";
    case 1:
      return "a real";
    case 2:
      return "a character";
    default:
      return "a logical";
  }
}

// Writes the records of one formatted output statement.
class Writer {
 public:
  Writer(const std::vector<FormatItem>& items, FormatResult& result)
      : items_(items), result_(result) {}

  bool items_left() const { return next_ < items_.size(); }

  // Runs nodes[from..]; false when output ends (no item for a data descriptor or a colon)
  // or fails.
  bool run(const std::vector<Node>& nodes, std::size_t from) {
    for (std::size_t k = from; k < nodes.size(); ++k) {
      const Node& node = nodes[k];
      for (int r = 0; r < node.repeat; ++r) {
        if (++steps_ > kMaxSteps) return fail("Format needs too many steps");
        if (!step(node)) return false;
      }
    }
    return true;
  }

  void new_record() {
    result_.records.push_back(std::move(record_));
    record_.clear();
    pos_ = 0;
  }

  bool fail(std::string message) {
    if (result_.error.empty()) result_.error = std::move(message);
    return false;
  }

  void finish() { new_record(); }

 private:
  bool step(const Node& node) {
    switch (node.kind) {
      case Kind::Literal:
        return put(node.text);
      case Kind::Skip:
        return move_to(pos_ + static_cast<std::size_t>(node.n));
      case Kind::Tab:
        return move_to(static_cast<std::size_t>(node.n) - 1);
      case Kind::TabLeft:
        pos_ =
            pos_ > static_cast<std::size_t>(node.n) ? pos_ - static_cast<std::size_t>(node.n) : 0;
        return true;
      case Kind::Slash:
        if (result_.records.size() >= kMaxRecords) return fail("Too many output records");
        new_record();
        return true;
      case Kind::Dollar:
        result_.advance = false;
        return true;
      case Kind::Colon:
        return items_left();
      case Kind::Scale:
        scale_ = node.n;
        return true;
      case Kind::Group:
        return run(node.children, 0);
      case Kind::Data:
        return items_left() && data(node, items_[next_++]);
    }
    return true;
  }

  bool move_to(std::size_t pos) {
    if (pos > kMaxRecordLength) return fail("Output record too long");
    pos_ = pos;
    return true;
  }

  // Writes text at the current position: blanks fill a gap left by X or T, and text written
  // after a backward tab overwrites what stood there.
  bool put(std::string_view text) {
    if (pos_ + text.size() > kMaxRecordLength) return fail("Output record too long");
    output_ += text.size();
    if (output_ > kMaxOutput) return fail("Output too long");
    if (record_.size() < pos_) record_.resize(pos_, ' ');
    const std::size_t overlap = std::min(text.size(), record_.size() - pos_);
    record_.replace(pos_, overlap, text.substr(0, overlap));
    record_.append(text.substr(overlap));
    pos_ += text.size();
    return true;
  }

  bool wrong_type(const Node& node, const FormatItem& item, std::string_view wanted) {
    return fail("Item " + std::to_string(next_) + ": " + std::string(1, node.code) +
                " editing needs " + std::string(wanted) + ", got " + type_name(item));
  }

  bool data(const Node& node, const FormatItem& item) {
    const auto* i = std::get_if<std::int64_t>(&item);
    const auto* x = std::get_if<double>(&item);
    const auto* s = std::get_if<std::string_view>(&item);
    const auto* b = std::get_if<bool>(&item);
    switch (node.code) {
      case 'I':
        if (i == nullptr) return wrong_type(node, item, "an integer");
        return put(fmt_i(*i, node.w, node.m));
      case 'F':
        if (x == nullptr) return wrong_type(node, item, "a real");
        return put(fmt_f(*x, node.w, node.d, scale_));
      case 'E':
      case 'D': {
        if (x == nullptr) return wrong_type(node, item, "a real");
        const bool scale_ok = scale_ <= 0 ? -node.d < scale_ : scale_ < node.d + 2;
        if (!scale_ok) return fail("Scale factor out of range for E or D editing");
        return put(node.code == 'E' ? fmt_e(*x, node.w, node.d, node.e, scale_)
                                    : fmt_d(*x, node.w, node.d, scale_));
      }
      case 'G':
        if (x != nullptr) return put(fmt_g(*x, node.w, node.d < 0 ? 0 : node.d, node.e, scale_));
        if (i != nullptr) return put(fmt_i(*i, node.w));
        if (b != nullptr) return put(fmt_l(*b, node.w == 0 ? 1 : node.w));
        return put(fmt_a(*s, node.w == 0 ? -1 : node.w));
      case 'L':
        if (b == nullptr) return wrong_type(node, item, "a logical");
        return put(fmt_l(*b, node.w));
      default:  // 'A'
        if (s == nullptr) return wrong_type(node, item, "a character");
        return put(fmt_a(*s, node.w));
    }
  }

  const std::vector<FormatItem>& items_;
  FormatResult& result_;
  std::size_t next_ = 0;
  std::string record_;
  std::size_t pos_ = 0;
  int scale_ = 0;
  long steps_ = 0;
  std::size_t output_ = 0;  // characters written by the whole statement
};

// Reversion resumes at the last top-level group, or at the start when there is none.
std::size_t reversion_point(const std::vector<Node>& top) {
  for (std::size_t k = top.size(); k > 0; --k)
    if (top[k - 1].kind == Kind::Group) return k - 1;
  return 0;
}

}  // namespace

FormatResult format(std::string_view fmt, const std::vector<FormatItem>& items) {
  FormatResult result;
  Node root;
  if (!Parser(fmt).parse(root, result.error)) return result;
  Writer writer(items, result);
  const std::size_t again = reversion_point(root.children);
  bool more = writer.run(root.children, 0);
  while (more && writer.items_left()) {
    if (!has_data(root.children, again)) {
      writer.fail("No data edit descriptor left for the remaining items");
      break;
    }
    writer.new_record();
    more = writer.run(root.children, again);
  }
  writer.finish();
  return result;
}

}  // namespace vuk::fortran
