// The editor's search: option letters, the matcher (exact, ignoring case,
// sounds like by consonant classes, whole words) and the search loop of find
// and find-and-replace, free of screen and keyboard so that it can be driven
// by the commands and by tests alike.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

namespace quillo {

struct SearchModes {
  bool wholeWords = false;   // W
  bool ignoreCase = false;   // U
  bool soundsLike = false;   // S, implies whole words
  bool backwards = false;    // B
  bool global = false;       // G
  bool local = false;        // L: inside the block only; cancels G
  bool noQuestions = false;  // N
  uint16_t count = 1;        // repeat count, at least 1
};

// Letters in either case and any order; digits form the repeat count (0 or
// none is 1); other characters are ignored.
SearchModes ParseSearchOptions(std::string_view options);

// The class of a character for matching: 0-6 the consonant classes of the
// letters (0: vowels, H, W, Y), 7 digits, 8 blank and punctuation, 9 control
// characters and everything from 127 up.
uint8_t SoundClass(uint8_t c);
bool IsLetterOrDigit(uint8_t c);

// The text a search runs over: `length` bytes at `bytes`, searched within
// [rangeBegin, rangeEnd).
struct SearchText {
  const uint8_t* bytes = nullptr;
  uint16_t length = 0;
  uint16_t rangeBegin = 0;
  uint16_t rangeEnd = 0;
};

struct SearchMatch {
  uint16_t start = 0;
  uint16_t end = 0;  // one past the last byte matched
};

// The end of a match of `pattern` at `at`, or nothing.
std::optional<uint16_t> MatchAt(const SearchText& t, uint16_t at, std::string_view pattern,
                                const SearchModes& m);

// The next match from `from`: forward, one starting at `from` or later;
// backwards, one starting before `from`. An empty pattern matches at `from`.
std::optional<SearchMatch> FindNext(const SearchText& t, uint16_t from, std::string_view pattern,
                                    const SearchModes& m);

// What the replace loop does with a match.
enum class ReplaceAnswer { replace, skip, interrupt };

struct SearchRequest {
  std::string_view pattern;
  SearchModes modes;
  uint16_t cursor = 0;  // where the search starts without G or L
  uint16_t blockBegin = 0, blockEnd = 0;
  // Replacing: asked for each match (not called with N).
  std::function<ReplaceAnswer(const SearchMatch&)> ask;
  // Replacing: puts the replacement over the match; false when there is no
  // room (the text is unchanged and the loop stops).
  std::function<bool(const SearchMatch&)> replace;
  uint16_t replacementLength = 0;
  // The text's length after a question, when something else may change it
  // (the loop then keeps its range within the text).
  std::function<uint16_t()> textLength;
};

struct SearchOutcome {
  uint16_t cursor = 0;
  bool notFound = false;  // the "Search string not found" case
  bool interrupted = false;
  bool outOfSpace = false;
  uint16_t replaced = 0;
};

// Runs find (no `replace`) or find-and-replace over `text` (its first
// `length` bytes) and says where the cursor goes. The replace callback must
// change the text in place; the loop follows the length change itself.
SearchOutcome RunSearch(const uint8_t* text, uint16_t length, const SearchRequest& request);

}  // namespace quillo
