// The expression evaluator. One level (the whole expression, or the inside of a pair of
// parentheses) is scanned left to right into a list of operand and operator tokens, with a
// cursor shared by the nested levels it calls; the list is then reduced in six passes, one per
// precedence group, each from left to right.
//
// Failure model: a failure inside a level ends that level without a value. A parenthesised
// level without a value still becomes an operand of the level around it, whose scan continues
// from where the nested one stopped and which then fails because of that operand. Every failure
// thus reaches the outermost level, and compute returns the empty text.
#include "variables/compute.h"

#include <algorithm>
#include <cstddef>
#include <limits>
#include <vector>

namespace velmora {
namespace {

enum class Operator : std::uint8_t {
  None,  // the token is an operand
  Multiply,
  Divide,
  Remainder,
  Add,
  Subtract,
  Less,
  Greater,
  LessOrEqual,
  GreaterOrEqual,
  Equal,
  NotEqual,
  And,
  Or,
};

constexpr int kGroupCount = 6;

// Precedence group, 1 binding tightest.
int groupOf(Operator op) {
  switch (op) {
    case Operator::Multiply:
    case Operator::Divide:
    case Operator::Remainder:
      return 1;
    case Operator::Add:
    case Operator::Subtract:
      return 2;
    case Operator::Less:
    case Operator::Greater:
    case Operator::LessOrEqual:
    case Operator::GreaterOrEqual:
      return 3;
    case Operator::Equal:
    case Operator::NotEqual:
      return 4;
    case Operator::And:
      return 5;
    case Operator::Or:
      return 6;
    case Operator::None:
      break;
  }
  return 0;
}

struct Token {
  Operator op = Operator::None;
  // For an operand: the value, pointing into the store or the temporaries; null for a nested
  // level that failed.
  const CVariant* value = nullptr;
  // The same value when it is a temporary. A temporary belongs to exactly one token, so an
  // operation may overwrite its left operand's temporary with the result instead of making a
  // new one; this keeps a long chain of concatenations linear in time and memory.
  CVariant* temporary = nullptr;

  bool isOperator() const { return op != Operator::None; }
};

bool isBlank(unsigned char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}
bool isDecimalDigit(unsigned char c) {
  return c >= '0' && c <= '9';
}

// A byte that can never end a name or start an operator (quote characters aside, which are
// checked separately because the set is configurable).
bool isOrdinaryNameByte(unsigned char c) {
  switch (c) {
    case ' ':
    case '\t':
    case '\r':
    case '\n':
    case '(':
    case ')':
    case '%':
    case '*':
    case '+':
    case '-':
    case '/':
    case '<':
    case '>':
    case '!':
    case '=':
    case '&':
    case '|':
      return false;
    default:
      return true;
  }
}

int hexDigitValue(unsigned char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::int32_t wrap(std::uint32_t value) {
  return static_cast<std::int32_t>(value);
}
std::uint32_t bits(std::int32_t value) {
  return static_cast<std::uint32_t>(value);
}

// Bytes in the character that starts with `lead`, by the script's encoding.
std::size_t characterLength(unsigned char lead, int encoding) {
  if (lead < 0x80) return 1;
  switch (encoding) {
    case CCompute::kUtf8: {
      std::size_t ones = 0;
      for (unsigned mask = 0x80; mask != 0 && (lead & mask) != 0; mask >>= 1) ++ones;
      return ones;  // the lead byte and (ones - 1) trailing bytes
    }
    case CCompute::kEucJp:
      return (lead >= 0xA1 && lead <= 0xF4) || lead == 0x8E ? 2 : 1;
    default:
      return (lead >= 0x81 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xFC) ? 2 : 1;
  }
}

}  // namespace

class CCompute::CEvaluation {
 public:
  CEvaluation(CCompute& store, const std::string& expression)
      : m_store(store), m_text(expression.data()), m_end(expression.size()) {}

  // Evaluates one level from the cursor; returns its value as an operand token, whose value is
  // null when the level failed.
  Token evaluateLevel(int depth) {
    if (depth > kMaxNestingDepth) return Token{};
    std::vector<Token> tokens;
    // Typical conditions fit without growing the list.
    tokens.reserve(16);
    while (m_at < m_end) {
      const unsigned char c = byteAt(m_at);
      Operator op = Operator::None;
      std::size_t operatorLength = 0;
      if (isBlank(c)) {
        ++m_at;
      } else if (isDecimalDigit(c)) {
        if (!scanNumber(tokens)) return Token{};
      } else if (m_store.m_isQuote[c]) {
        if (!scanText(tokens)) return Token{};
      } else if (operatorAt(m_at, op, operatorLength)) {
        tokens.push_back(Token{op, nullptr, nullptr});
        m_at += operatorLength;
      } else if (c == '(') {
        if (!canTakeOperand(tokens)) return Token{};
        ++m_at;
        tokens.push_back(evaluateLevel(depth + 1));
      } else if (c == ')') {
        ++m_at;
        break;
      } else {
        bool endsLevel = false;
        if (!scanName(depth, tokens, endsLevel)) return Token{};
        if (endsLevel) break;
      }
    }
    return reduce(tokens);
  }

 private:
  unsigned char byteAt(std::size_t at) const { return static_cast<unsigned char>(m_text[at]); }

  static bool canTakeOperand(const std::vector<Token>& tokens) {
    return tokens.empty() || tokens.back().isOperator();
  }

  static Token temporaryOperand(CVariant& value) { return Token{Operator::None, &value, &value}; }
  Token makeTemporary(std::int32_t number) {
    return temporaryOperand(m_store.m_temporaries.emplace_back(number));
  }
  Token makeTemporary(std::string text) {
    return temporaryOperand(m_store.m_temporaries.emplace_back(std::move(text)));
  }

  // Recognises the operator at `at`, looking at two characters.
  bool operatorAt(std::size_t at, Operator& op, std::size_t& length) const {
    const unsigned char first = byteAt(at);
    const unsigned char second = at + 1 < m_end ? byteAt(at + 1) : 0;
    length = 2;
    if (second == '=') {
      switch (first) {
        case '!':
          op = Operator::NotEqual;
          return true;
        case '<':
          op = Operator::LessOrEqual;
          return true;
        case '=':
          op = Operator::Equal;
          return true;
        case '>':
          op = Operator::GreaterOrEqual;
          return true;
        default:
          break;
      }
    }
    if (first == '&' && second == '&') {
      op = Operator::And;
      return true;
    }
    if (first == '|' && second == '|') {
      op = Operator::Or;
      return true;
    }
    length = 1;
    switch (first) {
      case '%':
        op = Operator::Remainder;
        return true;
      case '*':
        op = Operator::Multiply;
        return true;
      case '+':
        op = Operator::Add;
        return true;
      case '-':
        op = Operator::Subtract;
        return true;
      case '/':
        op = Operator::Divide;
        return true;
      case '<':
        op = Operator::Less;
        return true;
      case '>':
        op = Operator::Greater;
        return true;
      default:
        return false;
    }
  }

  // A decimal literal, or "0x" and hexadecimal digits. A "+" or "-" right before it that
  // cannot be a binary operator (it opens the list or follows another operator) is its sign.
  bool scanNumber(std::vector<Token>& tokens) {
    const std::size_t start = m_at;
    while (m_at < m_end && isDecimalDigit(byteAt(m_at))) ++m_at;
    std::uint32_t base = 10;
    std::size_t digits = start;
    if (m_at - start == 1 && byteAt(start) == '0' && m_at < m_end &&
        (byteAt(m_at) == 'x' || byteAt(m_at) == 'X')) {
      base = 16;
      ++m_at;
      digits = m_at;
      while (m_at < m_end && hexDigitValue(byteAt(m_at)) >= 0) ++m_at;
    }
    // A signed 32-bit parse: literals have no sign of their own, so only the upper bound
    // clamps.
    std::uint64_t value = 0;
    for (std::size_t i = digits; i < m_at; ++i) {
      value = value * base + static_cast<std::uint64_t>(hexDigitValue(byteAt(i)));
      if (value > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        value = static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max());
      }
    }
    std::int32_t number = static_cast<std::int32_t>(value);

    if (!tokens.empty()) {
      if (!tokens.back().isOperator()) return false;
      const bool isSign = tokens.size() == 1 || tokens[tokens.size() - 2].isOperator();
      if (isSign) {
        if (tokens.back().op == Operator::Subtract) {
          number = wrap(0u - bits(number));
        } else if (tokens.back().op != Operator::Add) {
          return false;
        }
        tokens.pop_back();
      }
    }
    tokens.push_back(makeTemporary(number));
    return true;
  }

  // A quoted text. A backslash takes the next character literally; a multi-byte character is
  // taken whole, so its trailing bytes are never read as a quote or a backslash. A literal
  // that is still open at the end of the expression adds nothing.
  bool scanText(std::vector<Token>& tokens) {
    ++m_at;
    std::string text;
    bool closed = false;
    while (m_at < m_end) {
      unsigned char c = byteAt(m_at);
      if (m_store.m_isQuote[c]) {
        ++m_at;
        closed = true;
        break;
      }
      if (c == '\\') {
        ++m_at;
        if (m_at >= m_end) break;
        c = byteAt(m_at);
      }
      // A character cut off by the end of the expression is taken up to the end only.
      const std::size_t length =
          std::min(characterLength(c, m_store.m_characterEncoding), m_end - m_at);
      text.append(m_text + m_at, length);
      m_at += length;
    }
    if (!closed) return true;
    if (!canTakeOperand(tokens)) return false;
    tokens.push_back(makeTemporary(std::move(text)));
    return true;
  }

  // A variable reference. The name runs up to white space, ")", an operator or the end; a
  // parenthesised part inside it is evaluated and its text spliced in (an index). Sets
  // endsLevel when a ")" ended the name.
  bool scanName(int depth, std::vector<Token>& tokens, bool& endsLevel) {
    std::string name;
    // Ordinary bytes are copied in runs rather than one at a time.
    std::size_t runStart = m_at;
    while (m_at < m_end) {
      const unsigned char c = byteAt(m_at);
      if (isOrdinaryNameByte(c) && !m_store.m_isQuote[c]) {
        ++m_at;
        continue;
      }
      name.append(m_text + runStart, m_at - runStart);
      Operator op = Operator::None;
      std::size_t operatorLength = 0;
      if (isBlank(c)) {
        ++m_at;
        runStart = m_at;
        break;
      }
      if (c == ')') {
        ++m_at;
        runStart = m_at;
        endsLevel = true;
        break;
      }
      if (operatorAt(m_at, op, operatorLength)) {
        runStart = m_at;
        break;
      }
      if (m_store.m_isQuote[c]) return false;
      if (c == '(') {
        ++m_at;
        const Token index = evaluateLevel(depth + 1);
        if (index.value == nullptr) return false;
        name += index.value->text();
        runStart = m_at;
        continue;
      }
      // "!", "=", "&" or "|" that does not form an operator belongs to the name.
      ++m_at;
      runStart = m_at - 1;
    }
    name.append(m_text + runStart, m_at - runStart);
    if (!canTakeOperand(tokens)) return false;
    CVariant* value = m_store.find(name);
    if (value == nullptr) {
      // An undefined name becomes the integer 0 in the store, through the store's own setInt.
      m_store.setInt(name, 0);
      value = m_store.find(name);
      if (value == nullptr) return false;
    }
    tokens.push_back(Token{Operator::None, value, nullptr});
    return true;
  }

  Token reduce(std::vector<Token>& tokens) {
    if (tokens.empty()) return Token{};
    // Passes run only for the groups that occur; most conditions use two or three of them.
    unsigned groupsPresent = 0;
    for (const Token& token : tokens) {
      if (token.isOperator()) {
        groupsPresent |= 1u << groupOf(token.op);
      } else if (token.value == nullptr) {
        return Token{};
      }
    }
    for (int group = 1; group <= kGroupCount; ++group) {
      if ((groupsPresent & (1u << group)) != 0 && !reducePass(tokens, group)) return Token{};
    }
    // Only a leading "+" or "-" in front of something other than a number literal survives
    // the passes; such a level has no value.
    if (tokens.front().isOperator()) return Token{};
    return tokens.front();
  }

  // One pass over the list, compacting it in place: the result of each operation replaces its
  // left operand, and the operator and right operand are dropped.
  bool reducePass(std::vector<Token>& tokens, int group) {
    std::size_t kept = 0;
    for (std::size_t at = 0; at < tokens.size(); ++at) {
      const Operator op = tokens[at].op;
      // Other tokens, and a leading sign (left for the level to reject), stay.
      if (op == Operator::None || groupOf(op) != group || (group == 2 && kept == 0)) {
        if (kept != at) tokens[kept] = tokens[at];
        ++kept;
        continue;
      }
      if (kept == 0 || tokens[kept - 1].isOperator()) return false;
      if (at + 1 >= tokens.size() || tokens[at + 1].isOperator()) return false;
      if (!apply(op, tokens[kept - 1], tokens[at + 1])) return false;
      ++at;
    }
    tokens.resize(kept);
    return true;
  }

  // Integers are signed 32-bit and wrap on overflow (computed on unsigned bits). The result
  // replaces the left operand; false when the operation fails.
  bool apply(Operator op, Token& leftToken, const Token& rightToken) {
    const CVariant& left = *leftToken.value;
    const CVariant& right = *rightToken.value;
    std::int32_t number = 0;
    switch (op) {
      case Operator::Multiply:
        number = wrap(bits(left.getInt()) * bits(right.getInt()));
        break;
      case Operator::Divide: {
        const std::int32_t divisor = right.getInt();
        if (divisor == 0) return false;
        const std::int32_t dividend = left.getInt();
        // The one quotient that does not fit wraps like the other results: INT_MIN / -1 is
        // INT_MIN.
        number = divisor == -1 ? wrap(0u - bits(dividend)) : dividend / divisor;
        break;
      }
      case Operator::Remainder: {
        const std::int32_t divisor = right.getInt();
        if (divisor == 0) return false;
        number = divisor == -1 ? 0 : left.getInt() % divisor;
        break;
      }
      case Operator::Add:
        if (!left.isNumeric() || !right.isNumeric()) {
          if (left.text().size() + right.text().size() > kMaxTextLength) {
            m_store.m_textTooLong = true;
            return false;
          }
          if (leftToken.temporary != nullptr) {
            leftToken.temporary->appendText(right.text());
          } else {
            leftToken = makeTemporary(left.text() + right.text());
          }
          return true;
        }
        number = wrap(bits(left.getInt()) + bits(right.getInt()));
        break;
      case Operator::Subtract:
        number = wrap(bits(left.getInt()) - bits(right.getInt()));
        break;
      case Operator::Less:
        number = left.getInt() < right.getInt() ? 1 : 0;
        break;
      case Operator::Greater:
        number = left.getInt() > right.getInt() ? 1 : 0;
        break;
      case Operator::LessOrEqual:
        number = left.getInt() <= right.getInt() ? 1 : 0;
        break;
      case Operator::GreaterOrEqual:
        number = left.getInt() >= right.getInt() ? 1 : 0;
        break;
      case Operator::Equal:
      case Operator::NotEqual: {
        bool equal = false;
        if (!left.isString() && !right.isString()) {
          equal = left.getInt() == right.getInt();
        } else {
          equal = left.text() == right.text();
        }
        number = (equal == (op == Operator::Equal)) ? 1 : 0;
        break;
      }
      case Operator::And:
        number = left.getInt() != 0 && right.getInt() != 0 ? 1 : 0;
        break;
      case Operator::Or:
        number = left.getInt() != 0 || right.getInt() != 0 ? 1 : 0;
        break;
      case Operator::None:
        return false;
    }
    if (leftToken.temporary != nullptr) {
      leftToken.temporary->setInt(number);
    } else {
      leftToken = makeTemporary(number);
    }
    return true;
  }

  CCompute& m_store;
  const char* m_text;
  std::size_t m_end;
  std::size_t m_at = 0;
};

std::string CCompute::compute(const std::string& expression) {
  m_textTooLong = false;
  std::string result;
  {
    CEvaluation evaluation(*this, expression);
    const Token value = evaluation.evaluateLevel(0);
    if (value.value != nullptr) result = value.value->getString();
  }
  m_temporaries.clear();
  return result;
}

void CCompute::addQuoteCharacter(char quote) {
  const auto byte = static_cast<std::uint8_t>(quote);
  m_quoteCharacters.insert(byte);
  m_isQuote.set(byte);
}

void CCompute::replaceQuoteCharacters(const std::set<std::uint8_t>& quotes) {
  m_quoteCharacters = quotes;
  m_isQuote.reset();
  for (std::uint8_t quote : quotes) m_isQuote.set(quote);
}

}  // namespace velmora
