#include "quillo/files/text_format.h"

#include <cstdio>
#include <unordered_map>
#include <unordered_set>

#include "platform/cp437.h"

namespace quillo {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Control codes that a UTF-8 file may hold either as such or as the glyph the
// PC shows for them; tab, CR and LF are always themselves.
bool isGlyphControl(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F;
}

std::string_view withoutMark(std::string_view bytes, const TextFormat& format) {
  if (format.byteOrderMark && bytes.starts_with(kByteOrderMark))
    bytes.remove_prefix(kByteOrderMark.size());
  return bytes;
}

// The kept lines by their DOS form; a form that stands for several lines of
// the file gives them in file order, and its last one once they are used up.
class KeptLines {
 public:
  explicit KeptLines(std::span<const KeptLine> kept) {
    for (const KeptLine& k : kept) byText_[k.dosText].lines.push_back(&k.fileBytes);
  }
  const std::string* take(std::string_view dosText) {
    if (byText_.empty()) return nullptr;
    auto it = byText_.find(dosText);
    if (it == byText_.end()) return nullptr;
    Candidates& c = it->second;
    const std::string* line = c.lines[c.next];
    if (c.next + 1 < c.lines.size()) ++c.next;
    return line;
  }

 private:
  struct Candidates {
    std::vector<const std::string*> lines;
    size_t next = 0;
  };
  std::unordered_map<std::string_view, Candidates> byText_;
};

void encodeLine(std::string& out, std::string_view dosLine, const TextFormat& format) {
  if (format.encoding == Encoding::cp437) {
    out += dosLine;
    return;
  }
  for (unsigned char c : dosLine) {
    if (c >= 0x80 || (isGlyphControl(c) && !format.rawControls))
      pc::cp437::appendUtf8(out, pc::cp437::toUnicode(c));
    else
      out.push_back(char(c));
  }
}

// Where a line lies in the file and in the DOS text, without a CR that a LF
// follows (as EncodeHostText takes lines).
struct LineSpan {
  size_t fileStart, fileEnd, dosStart, dosEnd;
};

// The lines whose DOS form does not give their bytes back (a "?" for a
// character without a form, a control code that could be read two ways)
// are kept, and with them every line of the same DOS form, in file order,
// so that each is written back as it was.
void keepLines(DecodedText& result, std::string_view bytes, const std::vector<LineSpan>& lines,
               const TextFormat& format) {
  const std::string_view dos = result.text;
  auto dosLine = [&](const LineSpan& l) { return dos.substr(l.dosStart, l.dosEnd - l.dosStart); };
  auto fileLine = [&](const LineSpan& l) {
    return bytes.substr(l.fileStart, l.fileEnd - l.fileStart);
  };
  std::unordered_set<std::string_view> forms;
  std::string encoded;
  for (const LineSpan& l : lines) {
    encoded.clear();
    encodeLine(encoded, dosLine(l), format);
    if (encoded != fileLine(l)) forms.insert(dosLine(l));
  }
  if (forms.empty()) return;
  for (const LineSpan& l : lines)
    if (forms.contains(dosLine(l)))
      result.kept.push_back({std::string(dosLine(l)), std::string(fileLine(l))});
}

}  // namespace

TextFormat DetectTextFormat(std::string_view bytes) {
  TextFormat format;
  if (bytes.find('\n') != std::string_view::npos && bytes.find("\r\n") == std::string_view::npos)
    format.lineEnds = LineEnds::lf;

  bool nonAscii = false, controls = false;
  for (std::string_view in = bytes; !in.empty();) {
    auto c = static_cast<unsigned char>(in[0]);
    if (c < 0x80) {
      controls = controls || isGlyphControl(c);
      in.remove_prefix(1);
      continue;
    }
    std::optional<pc::cp437::Utf8Step> step = pc::cp437::decodeUtf8(in);
    if (!step) return format;  // not UTF-8: code page 437
    nonAscii = true;
    in.remove_prefix(step->length);
  }
  if (nonAscii) {
    format.encoding = Encoding::utf8;
    format.byteOrderMark = bytes.starts_with(kByteOrderMark);
    format.rawControls = controls;
  }
  return format;
}

std::string UnmappedMessage(const UnmappedCharacter& c) {
  char code[16];
  std::snprintf(code, sizeof code, "U+%04X", unsigned(c.character));
  return std::string(code) + " has no code page 437 form, shown as ?";
}

DecodedText DecodeHostText(std::string_view fileBytes, const TextFormat& format) {
  DecodedText result;
  std::string& out = result.text;
  const std::string_view bytes = withoutMark(fileBytes, format);
  out.reserve(bytes.size() + bytes.size() / 16);

  std::vector<LineSpan> lines;
  uint32_t line = 1;
  size_t lineStart = 0, dosLineStart = 0;
  auto endLine = [&](size_t lineEnd, bool atLineFeed) {
    LineSpan span{lineStart, lineEnd, dosLineStart, out.size()};
    if (atLineFeed && span.fileEnd > span.fileStart && bytes[span.fileEnd - 1] == '\r')
      --span.fileEnd;
    if (atLineFeed && span.dosEnd > span.dosStart && out[span.dosEnd - 1] == '\r') --span.dosEnd;
    lines.push_back(span);
  };

  for (size_t at = 0; at < bytes.size();) {
    auto c = static_cast<unsigned char>(bytes[at]);
    if (c == '\n') {
      endLine(at, true);
      if (format.lineEnds == LineEnds::lf) out.push_back('\r');
      out.push_back('\n');
      ++at;
      ++line;
      lineStart = at;
      dosLineStart = out.size();
      continue;
    }
    if (c < 0x80 || format.encoding == Encoding::cp437) {
      out.push_back(char(c));
      ++at;
      continue;
    }
    std::optional<pc::cp437::Utf8Step> step = pc::cp437::decodeUtf8(bytes.substr(at));
    if (!step) {  // not UTF-8 after all: the byte stands for its code
      out.push_back(char(c));
      ++at;
      continue;
    }
    if (std::optional<uint8_t> code = pc::cp437::fromUnicode(step->cp)) {
      out.push_back(char(*code));
    } else {
      out.push_back('?');
      result.unmapped.push_back({line, step->cp});
    }
    at += step->length;
  }
  endLine(bytes.size(), false);
  if (format.encoding == Encoding::utf8) keepLines(result, bytes, lines, format);
  return result;
}

std::string EncodeHostText(std::string_view dosText, const TextFormat& format,
                           std::span<const KeptLine> kept) {
  std::string out;
  out.reserve(dosText.size() + (format.encoding == Encoding::utf8 ? dosText.size() / 4 : 0));
  if (format.encoding == Encoding::utf8 && format.byteOrderMark) out += kByteOrderMark;
  KeptLines keptLines(kept);
  while (!dosText.empty()) {
    size_t lf = dosText.find('\n');
    std::string_view line = dosText.substr(0, lf);
    std::string_view end;  // the line end as the DOS text has it
    if (lf != std::string_view::npos) {
      bool cr = !line.empty() && line.back() == '\r';
      if (cr) line.remove_suffix(1);
      end = dosText.substr(line.size(), cr ? 2 : 1);
    }
    if (const std::string* original = keptLines.take(line))
      out += *original;
    else
      encodeLine(out, line, format);
    if (!end.empty()) out += format.lineEnds == LineEnds::lf ? std::string_view("\n") : end;
    dosText.remove_prefix(lf == std::string_view::npos ? dosText.size() : lf + 1);
  }
  return out;
}

}  // namespace quillo
