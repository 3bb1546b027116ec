// The format parser: format text to FormatSpec.
//
// Outside literals blanks (and tabs) are ignored anywhere, even inside
// numbers and descriptor names, and letters may be in either case: "( e 12 .
// 4 )" is (E12.4). Any other control character outside a literal is a fault.
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "format/format_limits.h"
#include "format/parsed_format.h"

namespace trellis {
namespace {

using Kind = FormatItem::Kind;
namespace limits = format_limits;

// Turns a format text into a tree of items by recursive descent: parse opens the outer
// parenthesis, parseList loops over parseItem, and parseItem hands groups to parseGroup, which
// calls parseList again. The methods share the read position pos_ and the first fault text fault_;
// a false return unwinds the recursion to parse, which builds the message. Descriptors are read
// through peek, which skips blanks and folds case, while literals read text_ directly so that both
// survive. Once the tree stands, its expanded size is checked and the reversion point chosen.
// Neither pos_ nor fault_ is ever reset, so an object serves for one parse.
class Parser {
 public:
  explicit Parser(std::string_view text) : text_(text) {}

  std::optional<FormatSpec> parse(std::string* error) {
    FormatSpec spec;
    // Leading blanks, then the opening parenthesis.
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] != '(')
      return fail(error, "format does not begin with (");
    ++pos_;
    if (!parseList(spec.items, 0)) return fail(error, fault_);
    // Whatever follows the matching ")" is ignored.
    std::int64_t steps = countSteps(spec.items);
    // Checked on the finished tree, since small repeat counts multiply through nesting:
    // 4096(4096(I5)) passes the limit on each number but would expand to over 16 million steps.
    if (steps > limits::kMaxStepsPerPass)
      return fail(error, "format expands to too many descriptors");
    // Later groups overwrite earlier ones, so the last group at the top level wins:
    // (I5,2(F8.3),(A4),I2) gives index 2. Nested groups are not considered, and without a group
    // the index keeps its initial value.
    for (std::size_t i = 0; i < spec.items.size(); ++i) {
      if (spec.items[i].kind == Kind::Group) spec.reversionIndex = static_cast<int>(i);
    }
    return spec;
  }

 private:
  static bool isBlank(char c) { return c == ' ' || c == '\t'; }

  // The position is where reading stopped, counted from 1, not where the faulty descriptor began:
  // (F10) fails on the missing decimals and reports character 5, the closing parenthesis.
  std::optional<FormatSpec> fail(std::string* error, const std::string& why) {
    if (error) *error = why + " (at character " + std::to_string(pos_ + 1) + ")";
    return std::nullopt;
  }

  // Keeps the first fault only, and returns false so that callers can report and leave in one
  // statement.
  bool setFault(const char* why) {
    if (fault_.empty()) fault_ = why;
    return false;
  }

  // The next character that is not a blank, upper-cased; 0 at the end.
  char peek() {
    while (pos_ < text_.size() && isBlank(text_[pos_])) ++pos_;
    if (pos_ >= text_.size()) return '\0';
    // The cast to unsigned char is needed because toupper is undefined for negative values other
    // than EOF, which a plain char above 127 may be.
    return static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
  }
  // Steps over one raw character. It relies on a preceding peek to have moved pos_ past blanks
  // onto the character being consumed.
  void advance() { ++pos_; }

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  // An unsigned number, blanks allowed between its digits; nullopt when no
  // digit stands here. Values beyond `limit` set a fault.
  std::optional<std::int32_t> number(std::int32_t limit, bool& tooLarge) {
    if (!isDigit(peek())) return std::nullopt;
    std::int64_t v = 0;
    while (isDigit(peek())) {
      v = v * 10 + (text_[pos_] - '0');
      if (v > limit) tooLarge = true;
      // Clamping to limit + 1 stops v from overflowing on a long run of digits, yet the loop still
      // consumes them all. With limit 4096, 99999 goes 9, 99, 999, then stays at 4097.
      if (v > limit) v = static_cast<std::int64_t>(limit) + 1;
      advance();
    }
    return static_cast<std::int32_t>(v);
  }

  // Reads a width, digit count or position. When the number is optional and absent, out is left as
  // it was and the result is still true, which is how A without a width passes.
  bool widthNumber(std::int32_t& out, bool required, bool allowZero) {
    bool tooLarge = false;
    auto n = number(limits::kMaxWidth, tooLarge);
    if (tooLarge) return setFault("width or count too large");
    if (!n) {
      if (required) return setFault("width expected");
      return true;
    }
    if (*n == 0 && !allowZero) return setFault("width must be positive");
    out = *n;
    return true;
  }

  // Parses items up to and including the closing parenthesis of this list.
  bool parseList(std::vector<FormatItem>& items, int depth) {
    for (;;) {
      char c = peek();
      if (c == '\0') return setFault("unbalanced parentheses: missing )");
      if (c == ')') {
        advance();
        return true;
      }
      // Commas are merely skipped, so I5F8.2 and I5,,F8.2 both give the same two items as I5,F8.2.
      if (c == ',') {
        advance();
        continue;
      }
      if (!parseItem(items, depth)) return false;
    }
  }

  bool parseItem(std::vector<FormatItem>& items, int depth) {
    FormatItem item;
    char c = peek();
    // A signed number can only be a scale factor.
    bool negative = false;
    // Kept apart from negative so that an explicit plus also demands a P: +2P is accepted, +2I5 is
    // not.
    bool sign = false;
    if (c == '+' || c == '-') {
      negative = c == '-';
      sign = true;
      advance();
      c = peek();
      if (!isDigit(c)) return setFault("scale factor expected after sign");
    }
    // The number is read before its meaning is known: it may be a repeat count, a scale factor,
    // the distance of X or the length of H. Zero is therefore not refused here, as 0P and 0X are
    // valid; each other case makes its own check.
    std::optional<std::int32_t> count;
    if (isDigit(c)) {
      bool tooLarge = false;
      count = number(limits::kMaxRepeat, tooLarge);
      if (tooLarge) return setFault("repeat count or scale factor too large");
      c = peek();
    }
    if (sign && c != 'P') return setFault("a signed number must be a scale factor (kP)");

    switch (c) {
      case 'P':
        if (!count) return setFault("scale factor needs a number (kP)");
        advance();
        item.kind = Kind::P;
        // The scale goes into width, not repeat, so -2P stores -2. The item ends at the P, and in
        // 1P3F10.3 the 3 starts the next item.
        item.width = negative ? -*count : *count;
        items.push_back(std::move(item));
        return true;
      case 'X':
        advance();
        item.kind = Kind::X;
        // 0X moves nowhere; it is accepted because run-time formats such as
        // ('(',I2,'X,A',I2,')') can build it.
        item.width = count ? *count : 1;
        items.push_back(std::move(item));
        return true;
      case 'H':
        return parseHollerith(items, count);
      case '\'':
        if (count) return setFault("a literal takes no repeat count");
        return parseApostrophe(items);
      case '(':
        return parseGroup(items, count, depth);
      case '/':
        advance();
        item.kind = Kind::Slash;
        item.repeat = count ? *count : 1;
        if (item.repeat == 0) return setFault("repeat count must be positive");
        items.push_back(std::move(item));
        return true;
      default:
        break;
    }
    if (count && *count == 0) return setFault("repeat count must be positive");
    if (count) item.repeat = *count;

    switch (c) {
      case 'I':
        advance();
        item.kind = Kind::I;
        if (!widthNumber(item.width, true, false)) return false;
        if (peek() == '.') {
          advance();
          if (!widthNumber(item.digits, true, true)) return false;
          item.hasDigits = true;
        }
        break;
      case 'F':
      case 'E':
      case 'D':
      case 'G': {
        advance();
        item.kind = c == 'F' ? Kind::F : c == 'E' ? Kind::E : c == 'D' ? Kind::D : Kind::G;
        if (!widthNumber(item.width, true, false)) return false;
        if (peek() != '.') return setFault("decimal digits (.d) expected");
        advance();
        if (!widthNumber(item.digits, true, true)) return false;
        item.hasDigits = true;
        // After E and G a following E belongs to the same descriptor, so E12.4E3 has three
        // exponent digits. After F or D it starts a new item: F8.2E12.4 is two descriptors.
        if ((item.kind == Kind::E || item.kind == Kind::G) && peek() == 'E') {
          advance();
          if (!widthNumber(item.exponentDigits, true, false)) return false;
        }
        break;
      }
      case 'L':
        advance();
        item.kind = Kind::L;
        if (!widthNumber(item.width, true, false)) return false;
        break;
      case 'A':
        advance();
        item.kind = Kind::A;
        if (!widthNumber(item.width, false, false)) return false;
        break;
      default:
        if (count) return setFault("descriptor expected after repeat count");
        return parseControl(items);
    }
    items.push_back(std::move(item));
    return true;
  }

  // Descriptors that take no repeat count: T, TL, TR, BN, BZ, S, SP, SS, :,
  // \ and $.
  bool parseControl(std::vector<FormatItem>& items) {
    FormatItem item;
    char c = peek();
    switch (c) {
      case ':':
        advance();
        item.kind = Kind::Colon;
        break;
      case '\\':
      case '$':
        advance();
        item.kind = Kind::Dollar;
        break;
      case 'T': {
        advance();
        char n = peek();
        item.kind = Kind::T;
        // Only L or R is consumed here; a digit, as in T10, stays for widthNumber.
        if (n == 'L' || n == 'R') {
          item.kind = n == 'L' ? Kind::TL : Kind::TR;
          advance();
        }
        if (!widthNumber(item.width, true, false)) return false;
        break;
      }
      case 'B': {
        advance();
        char n = peek();
        if (n != 'N' && n != 'Z') return setFault("BN or BZ expected");
        advance();
        item.kind = n == 'N' ? Kind::BN : Kind::BZ;
        break;
      }
      case 'S': {
        advance();
        char n = peek();
        item.kind = Kind::S;
        if (n == 'P' || n == 'S') {
          item.kind = n == 'P' ? Kind::SP : Kind::SS;
          advance();
        }
        break;
      }
      default:
        return setFault("unknown descriptor");
    }
    items.push_back(std::move(item));
    return true;
  }

  bool parseGroup(std::vector<FormatItem>& items, std::optional<std::int32_t> count, int depth) {
    if (count && *count == 0) return setFault("repeat count must be positive");
    // The outer list has depth 0, so sixteen nested groups pass and a seventeenth is refused. This
    // also bounds the recursion of parseList and countSteps.
    if (depth + 1 > limits::kMaxDepth) return setFault("groups nested too deeply");
    advance();  // "("
    FormatItem item;
    item.kind = Kind::Group;
    item.repeat = count ? *count : 1;
    if (!parseList(item.group, depth + 1)) return false;
    items.push_back(std::move(item));
    return true;
  }

  // nH: the next n characters, blanks included, are the literal.
  bool parseHollerith(std::vector<FormatItem>& items, std::optional<std::int32_t> count) {
    if (!count || *count == 0) return setFault("nH needs a positive count");
    advance();  // "H"
    const std::size_t n = static_cast<std::size_t>(*count);
    // pos_ is just past the H and so at most text_.size(); the unsigned subtraction cannot wrap.
    if (text_.size() - pos_ < n) return setFault("nH runs past the end of the format");
    FormatItem item;
    item.kind = Kind::Literal;
    // Taken straight from the text, so parentheses and apostrophes lose their meaning: in (3Ha ))
    // the literal is "a )" and the last parenthesis closes the format.
    item.literal.assign(text_.substr(pos_, n));
    pos_ += n;
    items.push_back(std::move(item));
    return true;
  }

  // 'text', two apostrophes standing for one.
  bool parseApostrophe(std::vector<FormatItem>& items) {
    advance();  // opening apostrophe
    FormatItem item;
    item.kind = Kind::Literal;
    for (;;) {
      if (pos_ >= text_.size()) return setFault("literal without closing apostrophe");
      char c = text_[pos_++];
      if (c == '\'') {
        // One character of lookahead tells a doubled apostrophe from the closing one: 'it''s'
        // gives it's, and '' alone gives an empty literal.
        if (pos_ < text_.size() && text_[pos_] == '\'') {
          item.literal.push_back('\'');
          ++pos_;
          continue;
        }
        break;
      }
      item.literal.push_back(c);
      if (item.literal.size() > static_cast<std::size_t>(limits::kMaxWidth)) {
        return setFault("literal too long");
      }
    }
    items.push_back(std::move(item));
    return true;
  }

  // Counts descriptors with repeats multiplied out, recursing into groups.
  static std::int64_t countSteps(const std::vector<FormatItem>& items) {
    std::int64_t total = 0;
    for (const FormatItem& item : items) {
      std::int64_t one = item.kind == Kind::Group ? countSteps(item.group) : 1;
      // An empty group counts as one step, so repeating it still costs something: 4096() counts
      // 4096.
      total += static_cast<std::int64_t>(item.repeat) * (one == 0 ? 1 : one);
      // Stopping at the first excess returns a value just over the limit, which keeps the products
      // in outer groups far from overflow.
      if (total > limits::kMaxStepsPerPass) return limits::kMaxStepsPerPass + 1;
    }
    return total;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::string fault_;
};

}  // namespace

// Makes a fresh Parser for each text. The error string may be null and is written only on failure.
std::optional<FormatSpec> parseFormat(std::string_view text, std::string* error) {
  return Parser(text).parse(error);
}

}  // namespace trellis
