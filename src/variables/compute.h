// CCompute: the variable map plus the evaluator of the scripts' expression language: integer
// arithmetic, text concatenation, comparisons and logical connectives over number literals,
// quoted texts and variables. The result is always a text; a malformed expression yields the
// empty text and never an error.
//
// Evaluation reads variables through the virtual find(), so a derived store can put its local
// frame in front of its own map; an undefined name is created as the integer 0 through the
// virtual setInt(), which is how a derived store tracks changes.
#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <set>
#include <string>

#include "variables/variables.h"

namespace velmora {

class CCompute : public CVariables {
 public:
  // Character encoding codes, as the boot sequence sets them from the configured character set.
  static constexpr int kShiftJis = 0;
  static constexpr int kEucJp = 1;
  static constexpr int kUtf8 = 2;

  // Parentheses (grouping or index) nested deeper than this fail the evaluation like any other
  // malformed expression, so a hostile expression cannot exhaust the stack.
  static constexpr int kMaxNestingDepth = 256;

  // The longest text a script value may have (64 MiB). A text doubled in a loop without a wait
  // would otherwise take all memory within a frame: a concatenation beyond it fails the
  // evaluation, and the var tag refuses results beyond it.
  static constexpr std::size_t kMaxTextLength = std::size_t{64} * 1024 * 1024;

  CCompute() = default;

  // Evaluates the expression against the current variables and returns the result as text,
  // or the empty text when the expression is malformed.
  std::string compute(const std::string& expression);
  // Whether the last compute failed because a concatenation would have been longer than
  // kMaxTextLength (the caller reports it; the evaluator has no message output).
  bool lastTextTooLong() const { return m_textTooLong; }

  // Quote characters open and close text literals. The engine adds the apostrophe only.
  void addQuoteCharacter(char quote);
  const std::set<std::uint8_t>& quoteCharacters() const { return m_quoteCharacters; }

  int characterEncoding() const { return m_characterEncoding; }
  void setCharacterEncoding(int code) { m_characterEncoding = code; }

 protected:
  void replaceQuoteCharacters(const std::set<std::uint8_t>& quotes);

 private:
  class CEvaluation;

  std::set<std::uint8_t> m_quoteCharacters;
  // The same set as a table, for the scanner.
  std::bitset<256> m_isQuote;
  // Values made during one evaluation (literals and operation results). A deque keeps every
  // element where it is, so operands may point at them; all are dropped when compute returns.
  std::deque<CVariant> m_temporaries;
  int m_characterEncoding = kShiftJis;
  bool m_textTooLong = false;
};

}  // namespace velmora
