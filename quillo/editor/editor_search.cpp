// Find, find and replace, and repeat last: the search itself and its commands.
#include "quillo/editor/editor_search.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "quillo/editor/editor_commands.h"
#include "quillo/editor/editor_session.h"

namespace quillo {

namespace {

bool isLetter(uint8_t c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
uint8_t upper(uint8_t c) {
  return (c >= 'a' && c <= 'z') ? uint8_t(c - 32) : c;
}

// The consonant class of each letter A-Z.
constexpr char kLetterClasses[] = "01230120022455012623010202";

// Testing `a` alone for a letter is enough, since only a letter can have the same upper case as a
// letter. Pairs such as '[' and '{', also 32 apart, stay different.
bool sameIgnoringCase(uint8_t a, uint8_t b) {
  return a == b || (isLetter(a) && upper(a) == upper(b));
}

std::optional<uint16_t> matchPlain(const SearchText& t, uint16_t at, std::string_view pattern,
                                   bool ignoreCase) {
  // The sum is made in size_t, so a position near 65535 cannot wrap around and pass the check.
  if (size_t(at) + pattern.size() > t.rangeEnd) return std::nullopt;
  for (size_t i = 0; i < pattern.size(); ++i) {
    uint8_t p = uint8_t(pattern[i]), c = t.bytes[at + i];
    if (ignoreCase ? !sameIgnoringCase(p, c) : p != c) return std::nullopt;
  }
  return uint16_t(at + pattern.size());
}

// Reads the next class of the text from `i` that is neither 0 nor the class
// taken before; nothing at the end of the range.
std::optional<uint8_t> nextTextClass(const SearchText& t, uint16_t& i, int& previous) {
  // `i` and `previous` belong to the caller and carry over between calls, so a run of one class
  // counts once even when vowels stand inside it.
  while (i < t.rangeEnd) {
    int c = SoundClass(t.bytes[i++]);
    if (c == 0 || c == previous) continue;
    previous = c;
    return uint8_t(c);
  }
  return std::nullopt;
}

// The first character must be the same apart from case; after it only the order of classes counts.
// "banana" comes down to B and then 5, because the second n repeats the class, and so it matches
// "bean".
std::optional<uint16_t> matchSoundsLike(const SearchText& t, uint16_t at,
                                        std::string_view pattern) {
  if (at >= t.rangeEnd) return std::nullopt;
  uint8_t first = uint8_t(pattern[0]);
  if (isLetter(first) ? upper(first) != upper(t.bytes[at]) : first != t.bytes[at])
    return std::nullopt;
  uint16_t i = at + 1;
  int previousPattern = -1, previousText = -1;
  for (size_t j = 1; j < pattern.size(); ++j) {
    int wanted = SoundClass(uint8_t(pattern[j]));
    if (wanted == 0 || wanted == previousPattern) continue;
    previousPattern = wanted;
    auto got = nextTextClass(t, i, previousText);
    if (!got || *got != wanted) return std::nullopt;
  }
  // Takes in the vowels and repeats of the last class that follow, so that the end falls where the
  // word ends. Pattern "ban" on "banana" has its 5 at the first n; without this step the
  // whole-word test would see the next "a" and refuse the match.
  while (i < t.rangeEnd) {
    int c = SoundClass(t.bytes[i]);
    if (c != 0 && c != previousText) break;
    ++i;
  }
  return i;
}

// The neighbours are checked against the whole text, not the search range, so a block that begins
// or ends inside a word does not make a word boundary there.
bool isWholeWord(const SearchText& t, uint16_t start, uint16_t end) {
  if (start > 0 && IsLetterOrDigit(t.bytes[start - 1])) return false;
  return end >= t.length || !IsLetterOrDigit(t.bytes[end]);
}

// A quick filter that ignores the case bit. It also lets through pairs such as '@' and '`', so
// MatchAt still has to decide.
bool isCandidate(uint8_t c, uint8_t first) {
  return ((c ^ first) & ~0x20) == 0;
}

}  // namespace

SearchModes ParseSearchOptions(std::string_view options) {
  SearchModes m;
  unsigned count = 0;
  for (char ch : options) {
    switch (upper(uint8_t(ch))) {
      case 'W':
        m.wholeWords = true;
        break;
      case 'U':
        m.ignoreCase = true;
        break;
      case 'S':
        m.soundsLike = true;
        break;
      case 'B':
        m.backwards = true;
        break;
      case 'G':
        m.global = true;
        break;
      case 'L':
        m.local = true;
        break;
      case 'N':
        m.noQuestions = true;
        break;
      default:
        // Digits add up even with letters between them: "2W5" gives 25. Clamping at every digit
        // keeps the product far from overflow and the result within uint16_t.
        if (ch >= '0' && ch <= '9') count = std::min(count * 10 + unsigned(ch - '0'), 65535u);
    }
  }
  m.count = count == 0 ? 1 : uint16_t(count);
  return m;
}

uint8_t SoundClass(uint8_t c) {
  if (isLetter(c)) return uint8_t(kLetterClasses[upper(c) - 'A'] - '0');
  if (c >= '0' && c <= '9') return 7;
  if (c < 32 || c >= 127) return 9;
  return 8;
}

bool IsLetterOrDigit(uint8_t c) {
  return isLetter(c) || (c >= '0' && c <= '9');
}

std::optional<uint16_t> MatchAt(const SearchText& t, uint16_t at, std::string_view pattern,
                                const SearchModes& m) {
  // Must come before the matchers, because matchSoundsLike reads pattern[0].
  if (pattern.empty()) return at;
  std::optional<uint16_t> end =
      m.soundsLike ? matchSoundsLike(t, at, pattern) : matchPlain(t, at, pattern, m.ignoreCase);
  if (end && (m.wholeWords || m.soundsLike) && !isWholeWord(t, at, *end)) return std::nullopt;
  return end;
}

std::optional<SearchMatch> FindNext(const SearchText& t, uint16_t from, std::string_view pattern,
                                    const SearchModes& m) {
  if (pattern.empty()) return SearchMatch{from, from};
  uint8_t first = uint8_t(pattern[0]);
  auto test = [&](uint16_t at) -> std::optional<SearchMatch> {
    if (!isCandidate(t.bytes[at], first)) return std::nullopt;
    if (auto end = MatchAt(t, at, pattern, m)) return SearchMatch{at, *end};
    return std::nullopt;
  };
  if (m.backwards) {
    // Stepping down before the test leaves out `from` itself and keeps the unsigned position from
    // passing below zero.
    for (uint16_t at = std::min(from, t.rangeEnd); at > t.rangeBegin;)
      if (auto found = test(--at)) return found;
  } else {
    for (uint16_t at = std::max(from, t.rangeBegin); at < t.rangeEnd; ++at)
      if (auto found = test(at)) return found;
  }
  return std::nullopt;
}

SearchOutcome RunSearch(const uint8_t* text, uint16_t length, const SearchRequest& request) {
  SearchModes modes = request.modes;
  if (modes.local) modes.global = false;
  const bool everyMatch = modes.global || modes.local;
  SearchText t{text, length, 0, length};
  if (modes.local) {
    // The end is clamped first and the beginning then against it, so a block with its ends
    // reversed becomes an empty range: 50 to 20 gives 20 to 20.
    t.rangeEnd = std::min(request.blockEnd, length);
    t.rangeBegin = std::min(request.blockBegin, t.rangeEnd);
  }
  uint16_t pos =
      everyMatch ? (modes.backwards ? t.rangeEnd : t.rangeBegin) : std::min(request.cursor, length);
  // A request may be filled in without ParseSearchOptions, and a count of 0 would wrap at the
  // first decrement. The count is of matches met, so a skipped one uses it up too; with G or L it
  // is not used.
  uint16_t left = std::max<uint16_t>(modes.count, 1);
  SearchOutcome out;
  for (;;) {
    auto m = FindNext(t, pos, request.pattern, modes);
    if (!m) {
      // `pos` is still the far side of the last match handled, so with a count of 3 and two
      // matches the cursor stays at the second, and notFound is set all the same.
      out.cursor = pos;
      out.notFound = !everyMatch;
      return out;
    }
    uint16_t next = modes.backwards ? m->start : m->end;
    if (request.replace) {
      ReplaceAnswer answer =
          modes.noQuestions || !request.ask ? ReplaceAnswer::replace : request.ask(*m);
      if (answer == ReplaceAnswer::interrupt) {
        out.cursor = pos;
        out.interrupted = true;
        return out;
      }
      if (answer == ReplaceAnswer::replace) {
        if (!request.replace(*m)) {
          out.cursor = pos;
          out.outOfSpace = true;
          return out;
        }
        ++out.replaced;
        // The callback has changed the text, so the bounds follow. Putting 5 bytes over a match at
        // 10-13 gives a delta of 2, and a forward search goes on at 15, past the replacement,
        // which is therefore never searched itself. Backwards, `next` is the match start, which
        // the change does not move.
        int delta = int(request.replacementLength) - int(m->end - m->start);
        t.length = uint16_t(t.length + delta);
        t.rangeEnd = uint16_t(t.rangeEnd + delta);
        if (!modes.backwards) next = uint16_t(m->start + request.replacementLength);
      }
      // Done after a skip as well, because the question itself may have changed the text, as
      // askReplace does when a long line is split.
      if (request.textLength) {
        t.length = request.textLength();
        t.rangeEnd = modes.local ? std::min(t.rangeEnd, t.length) : t.length;
        t.rangeBegin = std::min(t.rangeBegin, t.rangeEnd);
        next = std::min(next, t.length);
      }
    }
    pos = next;
    // An empty pattern matches where it stands; one match ends the loop.
    if (everyMatch ? request.pattern.empty() : --left == 0) {
      out.cursor = pos;
      return out;
    }
  }
}

// ---- Find, find and replace, and repeat last, in the running editor: the
// prompts, the replace question with its blinking cursor, and the text
// changes of a replacement.

namespace {

constexpr uint8_t kCtrlY = 25;
constexpr int kQuestionColumn = 15;  // after "Replace (Y/N): "

// Shows the question at the match and waits, the cursor alternating between
// the match and the question every 400 ms, for the answer.
ReplaceAnswer askReplace(const SearchMatch& m) {
  uint16_t length = SessionTextLength();
  GotoOffset(m.start);
  // Loading a line too long for the line buffer splits it: the match is gone.
  if (SessionTextLength() != length) return ReplaceAnswer::skip;
  // Draws the rows even when a key is waiting, so the match is on the screen before its question
  // is answered.
  RefreshWindow();
  const EditorAttributes& a = SessionWorkspace().attributes;
  ClearStatusLine();
  StatusText(0, "Replace (", a.status);
  StatusText(9, "Y", a.text);
  StatusText(10, "/", a.status);
  StatusText(11, "N", a.text);
  StatusText(12, "): ", a.status);
  bool onMatch = true;
  while (!KeyWaiting()) {
    if (onMatch)
      PlaceCursor();
    else
      PlaceCursorOnStatus(kQuestionColumn);
    onMatch = !onMatch;
    // The 400 ms are waited in four slices, so a key is noticed within about 100 ms.
    for (int i = 0; i < 4 && !KeyWaiting(); ++i) DelayMilliseconds(100);
  }
  uint8_t key = NextKey();
  RequestStatusRedraw();
  if (Interrupted(key)) return ReplaceAnswer::interrupt;
  if (key == 0) {
    NextKey();  // the scan code of an extended key
    return ReplaceAnswer::skip;
  }
  return (key == 'Y' || key == 'y' || key == kCtrlY) ? ReplaceAnswer::replace : ReplaceAnswer::skip;
}

// Puts the replacement over the match.
bool replaceMatch(const SearchMatch& m, std::string_view replacement) {
  uint16_t found = m.end - m.start, size = uint16_t(replacement.size());
  if (size > found) {
    // Only the surplus is inserted, at the end of the match: 5 bytes over 3 open a gap of 2, and
    // the copy below then fills all 5. On failure nothing has been changed yet.
    if (!insertGap(m.end, size - found)) return false;
  } else if (size < found) {
    removeBytes(uint16_t(m.start + size), found - size);
  }
  std::memcpy(SessionText() + m.start, replacement.data(), size);
  MarkModified();
  // The buffer may still hold the line as it was before the replacement; writing that back would
  // undo the change.
  DiscardLineBuffer();
  RequestRedraw();
  return true;
}

void runSearch(bool replacing) {
  uint16_t cursor = 0;
  // Writes the cursor line back first, so the search sees what was just typed; if that fails, the
  // command stops here.
  if (!CursorTextPosition(cursor)) return;
  EditorWorkspace& ws = SessionWorkspace();
  EditorControl& e = SessionEditor();
  SessionWorkspace().lastSearch = {true, replacing};
  // These copies must live until RunSearch returns: the request holds only a view of the pattern,
  // and the replace callback refers to `replacement`.
  std::string pattern = ws.search.str(), replacement = ws.replace.str();
  SearchRequest request;
  request.pattern = pattern;
  request.modes = ParseSearchOptions(ws.searchOptions);
  request.cursor = cursor;
  request.blockBegin = e.blockBegin;
  request.blockEnd = e.blockEnd;
  if (replacing) {
    request.ask = askReplace;
    request.replace = [&](const SearchMatch& m) { return replaceMatch(m, replacement); };
    request.replacementLength = uint16_t(replacement.size());
    request.textLength = SessionTextLength;
  }
  SearchOutcome out = RunSearch(SessionText(), SessionTextLength(), request);
  // The user has already been shown a message in both cases, and the cursor stays where the last
  // question or edit left it.
  if (out.interrupted || out.outOfSpace) return;
  GotoOffset(out.cursor);
  if (out.notFound) ShowMessage("Search string not found");
}

}  // namespace

// Each accepted prompt stores its field at once, so giving up at "Options" still keeps the new
// search string for the next time.
void CmdFind() {
  EditorWorkspace& ws = SessionWorkspace();
  if (PromptInput("Find", ws.search) != PromptResult::accepted) return;
  if (PromptInput("Options", ws.searchOptions) != PromptResult::accepted) return;
  runSearch(false);
}

void CmdFindReplace() {
  EditorWorkspace& ws = SessionWorkspace();
  if (PromptInput("Find", ws.search) != PromptResult::accepted) return;
  if (PromptInput("Replace with", ws.replace) != PromptResult::accepted) return;
  if (PromptInput("Options", ws.searchOptions) != PromptResult::accepted) return;
  runSearch(true);
}

void CmdRepeatLast() {
  // Uses the stored strings and options without prompting, and starts from the present cursor
  // unless G or L is among the options.
  if (const EditorLastSearch last = SessionWorkspace().lastSearch; last.any)
    runSearch(last.replacing);
}

}  // namespace quillo
