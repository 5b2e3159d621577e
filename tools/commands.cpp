/*
 * Runs one command of the sqz tool and turns its outcome into an exit status. runCommand picks a
 * handler by the first argument and passes it the remaining ones with a Context holding the two
 * output streams. A handler checks its arguments, reads whole files into memory, decodes or
 * encodes them, and hands any output file to replaceFile last, so an error found earlier leaves
 * that output untouched. Results go to `out`; errors, warnings and notes on the art read go to
 * `err`. The helpers return false with a message in `error`, and the handlers turn that into a
 * status.
 */
#include "tools/commands.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

#include "platform/text.h"
#include "tools/ansi_reader.h"
#include "tools/ansi_writer.h"
#include "tools/file_replace.h"
#include "tools/image_decoder.h"
#include "tools/image_encoder.h"
#include "tools/library_file.h"
#include "tools/make_options.h"
#include "tools/number_fields.h"
#include "tools/source_notes.h"
#include "tools/text_art.h"

namespace sqz {

namespace {

namespace fs = std::filesystem;
using Args = std::span<const std::string>;
using Bytes = std::vector<uint8_t>;

constexpr int kDone = 0, kFailed = 1, kUsage = 2;
// No screen source, image or library comes near this; it keeps a wrong file
// name (a disk image, say) from being read whole.
constexpr std::uintmax_t kLargestInput = 16 << 20;

constexpr const char* kUsageText =
    "usage: sqz COMMAND ...\n"
    "  sqz make IN.ANS OUT.SQZ [options]          a squeezed screen image from ANSI art\n"
    "  sqz make --text FILE [--attrs MAP] OUT.SQZ [options]\n"
    "                                             ... from plain text and an attribute map\n"
    "      --window T,L,B,R   the part of the screen the image holds; default 2,1,25,80,\n"
    "                         the full screen below the status line\n"
    "      --colour HH        border colour and free-line background (default 00)\n"
    "      --mode-control HH  the adapter's mode-control byte (default 29; 09: no blinking)\n"
    "      --bar HH           menu bar attribute (default 00: inverted colours)\n"
    "      --menu T,L,B,R     the menu rectangle; a single row makes a bar menu\n"
    "      --attr HH          with --text: the attribute the map leaves out (default 07)\n"
    "      --cp437, --utf8    read the ANSI art as code page 437 or as UTF-8 (default:\n"
    "                         UTF-8 when it is valid UTF-8 and no SAUCE font says otherwise)\n"
    "  sqz show FILE.SQZ                          draw the image on this terminal\n"
    "  sqz info FILE.SQZ                          the image's header and sizes\n"
    "  sqz ansi FILE.SQZ OUT.ANS                  write the image back as ANSI art\n"
    "  sqz pack OUT.LIB [NAME=]IN.SQZ ...         pack images into a screen library\n"
    "  sqz list LIB                               the library's directory\n"
    "  sqz unpack LIB DIR                         every screen of a library as DIR/NAME.SQZ\n"
    "HH is a hexadecimal byte; rows count 1-25 and columns 1-80 from the top left.\n";

// Holds references, so both streams must outlive it. fail() and usage() return the status that
// goes with their message, which lets a handler write `return c.fail(error)`. warn() returns
// nothing: a warning leaves the exit status as it is.
struct Context {
  std::ostream& out;
  std::ostream& err;

  int fail(const std::string& message) {
    err << "sqz: " << message << "\n";
    return kFailed;
  }
  int usage(const std::string& message) {
    err << "sqz: " << message << "\n" << kUsageText;
    return kUsage;
  }
  void warn(const std::string& message) { err << "sqz: warning: " << message << "\n"; }
};

// On success `bytes` holds exactly the file's content and whatever it held before is gone; an
// empty file succeeds with no bytes. On failure `error` already starts with the path, so callers
// pass it on unchanged.
bool readFile(const std::string& path, Bytes& bytes, std::string& error) {
  std::error_code ec;
  // A directory is ruled out first because opening one as a stream can succeed on some systems,
  // and the user would then get a less fitting message.
  if (fs::is_directory(path, ec)) {
    error = path + ": is a directory";
    return false;
  }
  // file_size sets `ec` anew, so the test below sees this call's result and not the one from
  // is_directory. A missing file fails here, an unreadable one at the stream.
  std::uintmax_t size = fs::file_size(path, ec);
  std::ifstream in(path, std::ios::binary);
  if (ec || !in) {
    error = path + ": cannot be read";
    return false;
  }
  // The limit is 16 << 20 = 16,777,216 bytes, and a file of exactly that size still passes. The
  // test has to stand before the read, which takes in everything the stream gives.
  if (size > kLargestInput) {
    error = path + ": too large for a screen file";
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

bool loadImage(const std::string& path, Bytes& bytes, DecodedImage& image, std::string& error) {
  if (!readFile(path, bytes, error)) return false;
  if (!decodeImage(bytes, image, error)) {
    // decodeImage knows no file name, so the path is put in front here; a message from readFile
    // has it already and must not get it twice.
    error = path + ": " + error;
    return false;
  }
  return true;
}

// Reads ANSI art into `canvas` and may also change `options`: the art's SAUCE record can choose
// the mode-control byte. It must therefore run before the settings go to encodeImage.
bool readArt(Context& c, const std::string& path, MakeOptions& options, Canvas& canvas,
             std::string& error) {
  Bytes art;
  if (!readFile(path, art, error)) return false;
  AnsiSource source = readAnsiSource(art, options.encoding);
  canvas = source.canvas;
  c.err << path << ": " << describeAnsiSource(source, options) << "\n";
  if (source.unmappedCharacters > 0)
    c.warn(std::to_string(source.unmappedCharacters) +
           (source.unmappedCharacters == 1 ? " character has" : " characters have") +
           " no code page 437 form; drawn as \"?\"");
  // Characters without a glyph and stray bytes only bring warnings; the art is still converted.
  if (source.strayBytes > 0)
    c.warn(std::to_string(source.strayBytes) +
           (source.strayBytes == 1 ? " byte is" : " bytes are") +
           " not UTF-8; taken as code page 437 characters");
  // Art flagged for iCE colours uses attribute bit 7 for bright backgrounds, so the image gets the
  // matching mode-control byte. A --mode-control on the command line wins over the record.
  if (source.sauce && source.sauce->iceColours && !options.modeControlGiven)
    options.settings.modeControl = kIceColoursModeControl;
  return true;
}

void warnOfTextOutside(Context& c, const std::string& path, const Canvas& canvas,
                       const Window& window) {
  if (!window.onScreen()) return;  // the encoder refuses it with a message of its own
  // An empty string means that all text lies inside the window. Otherwise it names the lines
  // concerned and becomes part of the warning.
  std::string lines = linesOutsideWindow(canvas, window);
  if (!lines.empty())
    c.warn(path + " " + lines + ": text outside the window " + windowText(window) +
           " is left out of the image");
}

// Builds the canvas from plain text or from ANSI art, then encodes its window. Bad options give
// the usage status; whatever goes wrong after parsing is a failure of a file or its content.
int make(Context& c, Args args) {
  MakeOptions options;
  std::string error;
  if (!parseMakeOptions(args, options, error)) return c.usage(error);
  const std::vector<std::string>& files = options.files;
  Canvas canvas;
  if (options.text) {
    Bytes textBytes, mapBytes;
    if (!readFile(*options.text, textBytes, error)) return c.fail(error);
    if (options.attributeMap && !readFile(*options.attributeMap, mapBytes, error))
      return c.fail(error);
    // The views point into textBytes and mapBytes without copying, so both vectors must stay alive
    // and unchanged until readTextArt returns.
    std::string_view textView(reinterpret_cast<const char*>(textBytes.data()), textBytes.size());
    // No map and an empty map file are different cases: without --attrs the optional stays empty,
    // while an empty file gives a view of length 0.
    std::optional<std::string_view> mapView;
    if (options.attributeMap)
      mapView = std::string_view(reinterpret_cast<const char*>(mapBytes.data()), mapBytes.size());
    if (!readTextArt(textView, mapView, options.defaultAttribute, canvas, error))
      return c.fail(error);
    warnOfTextOutside(c, *options.text, canvas, options.settings.window);
  } else {
    // For ANSI art files[0] is the input. The output is files.back() in both forms, since with
    // --text the input is named by the option.
    if (!readArt(c, files[0], options, canvas, error)) return c.fail(error);
    warnOfTextOutside(c, files[0], canvas, options.settings.window);
  }
  Bytes image;
  if (!encodeImage(canvas, options.settings, image, error)) return c.fail(error);
  // The image is written all the same; one of exactly 3852 bytes gives no warning.
  if (image.size() > 3852)
    c.warn("the image has " + std::to_string(image.size()) +
           " bytes; shown from PC memory (FROM) only its first 3852 are taken");
  if (!replaceFile(files.back(), image, error)) return c.fail(error);
  return kDone;
}

int show(Context& c, Args args) {
  if (args.size() != 1) return c.usage("show needs one image file");
  Bytes bytes;
  DecodedImage image;
  std::string error;
  if (!loadImage(args[0], bytes, image, error)) return c.fail(error);
  // Bit 5 (20h) of the mode-control byte means blinking. 29h has it set, so attribute bit 7
  // blinks; 09h has it clear, so bit 7 is drawn as a bright background.
  c.out << renderForTerminal(image.screen, (image.settings.modeControl & 0x20) == 0);
  return kDone;
}

int info(Context& c, Args args) {
  if (args.size() != 1) return c.usage("info needs one image file");
  Bytes bytes;
  DecodedImage image;
  std::string error;
  if (!loadImage(args[0], bytes, image, error)) return c.fail(error);
  const ImageSettings& s = image.settings;
  c.out << args[0] << ": " << (isFullScreen(s.window) ? "full-screen" : "windowed")
        << " image, window " << windowText(s.window) << "\n"
        << "colour " << hexByte(s.colour) << ", menu bar " << hexByte(s.barAttribute)
        << (s.barAttribute == 0 ? " (inverted)" : "") << ", mode-control " << hexByte(s.modeControl)
        << "\n";
  // A menu whose top and bottom rows are equal is a bar menu; a taller rectangle is a vertical
  // one.
  if (s.menu)
    c.out << "menu " << windowText(*s.menu)
          << (s.menu->top == s.menu->bottom ? " (bar menu)" : " (vertical menu)") << "\n";
  else
    c.out << "no menu\n";
  c.out << bytes.size() << " bytes: header 12, cell stream " << image.streamBytes
        << (s.menu ? ", menu rectangle 4" : "") << "\n";
  // The decoder accepts trailing bytes and reports only how many it used. They are worth a warning
  // here, but the image is sound and the status stays 0.
  if (bytes.size() > image.usedBytes)
    c.warn(std::to_string(bytes.size() - image.usedBytes) + " bytes after the image");
  return kDone;
}

int ansi(Context& c, Args args) {
  if (args.size() != 2) return c.usage("ansi needs an image file and an output file");
  Bytes bytes;
  DecodedImage image;
  std::string error;
  if (!loadImage(args[0], bytes, image, error)) return c.fail(error);
  // The same bit 5 test as in show(), here setting the iCE flag in the SAUCE record, so that
  // readArt can choose a matching mode-control byte when the art is made into an image again.
  AnsiArt art = writeAnsi(image.screen, (image.settings.modeControl & 0x20) == 0);
  if (art.replacedCells > 0)
    c.warn(std::to_string(art.replacedCells) +
           " cells hold CR, LF, Ctrl-Z or ESC, which ANSI art cannot carry; written as blanks");
  // The span points into art.bytes, which must live until replaceFile returns. Its length comes
  // from size(), as the SAUCE record is binary data.
  const auto* data = reinterpret_cast<const uint8_t*>(art.bytes.data());
  if (!replaceFile(args[1], std::span<const uint8_t>(data, art.bytes.size()), error))
    return c.fail(error);
  return kDone;
}

// Loads and checks every image before the library is built, so one bad input stops the command
// with the existing library unchanged.
int pack(Context& c, Args args) {
  if (args.size() < 2) return c.usage("pack needs a library file and at least one image");
  std::vector<LibraryScreen> screens;
  std::string error;
  for (const std::string& a : args.subspan(1)) {
    // The first "=" splits the argument: "MAIN=a=b.sqz" stores the file a=b.sqz as MAIN. A path
    // that itself holds "=" therefore needs a name in front.
    size_t equals = a.find('=');
    LibraryScreen screen;
    std::string path = a;
    if (equals == std::string::npos) {
      // Without a given name, screenKey derives one from the path; a given name goes through
      // screenName instead. Either can refuse, which ends the command.
      if (!screenKey(a, screen.name, error)) return c.fail(error);
    } else {
      path = a.substr(equals + 1);
      if (!screenName(a.substr(0, equals), screen.name, error)) return c.fail(error);
    }
    // Decoded to check the image and to learn its length; the library gets the squeezed bytes, not
    // the cells.
    DecodedImage image;
    if (!loadImage(path, screen.image, image, error)) return c.fail(error);
    screen.image.resize(image.usedBytes);  // anything after the image is not packed
    screens.push_back(std::move(screen));
  }
  Bytes file;
  if (!packLibrary(std::move(screens), file, error)) return c.fail(error);
  if (!replaceFile(args[0], file, error)) return c.fail(error);
  return kDone;
}

// Prints one line per entry and carries on past damaged ones, so the whole directory is shown even
// when the command ends in a failure.
int list(Context& c, Args args) {
  if (args.size() != 1) return c.usage("list needs one library file");
  Bytes file;
  LibraryContents contents;
  std::string error;
  if (!readFile(args[0], file, error)) return c.fail(error);
  if (!readLibrary(file, contents, error)) return c.fail(args[0] + ": " + error);
  c.out << args[0] << ": " << contents.entries.size() << " screens\n";
  size_t faulty = 0;
  for (size_t i = 0; i < contents.entries.size(); ++i) {
    const LibraryEntryInfo& e = contents.entries[i];
    // A name that is no proper screen name is shown in quotes in printable form, since its bytes
    // may be anything. The padding below lines up short names and never cuts a long one.
    std::string name = isScreenName(e.name) ? e.name : "\"" + printableName(e.name) + "\"";
    if (name.size() < kNameBytes) name.resize(kNameBytes, ' ');
    c.out << name << "  offset " << e.offset << "  length " << e.length;
    std::string fault = entryFault(file, e);
    DecodedImage image;
    if (fault.empty() && decodeImage(entryImage(file, e), image, error)) {
      c.out << "  window " << windowText(image.settings.window);
      if (image.settings.menu) c.out << "  menu " << windowText(*image.settings.menu);
    } else {
      c.out << "  (" << fault << ")";
      ++faulty;
    }
    c.out << "\n";
  }
  // Warnings about the library as a whole do not affect the status; faulty entries do.
  for (const std::string& w : contents.warnings) c.warn(w);
  if (faulty > 0)
    return c.fail(args[0] + ": " + std::to_string(faulty) +
                  (faulty == 1 ? " entry is" : " entries are") + " no image the loader can show");
  return kDone;
}

// A file name for an entry's name, which may hold anything.
std::string entryFileName(const std::string& name, size_t index) {
  std::string safe;
  for (char ch : name) {
    // Only these characters pass; every other byte becomes "_", dots and slashes included, so a
    // stored name cannot bring in a path of its own: "../A" becomes "___A.SQZ".
    bool plain = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                 ch == '_' || ch == '-' || ch == '$' || ch == '#' || ch == '!';
    safe += plain ? ch : '_';
  }
  // An empty name is numbered from 1 by its place in the directory: entry 0 becomes SCREEN1.SQZ.
  if (safe.empty()) safe = "SCREEN" + std::to_string(index + 1);
  return safe + ".SQZ";
}

// A damaged entry or a repeated file name is skipped and the rest still written, with the status
// left at 1. A failed write ends the command at once; files written before it stay.
int unpack(Context& c, Args args) {
  if (args.size() != 2) return c.usage("unpack needs a library file and a directory");
  Bytes file;
  LibraryContents contents;
  std::string error;
  if (!readFile(args[0], file, error)) return c.fail(error);
  if (!readLibrary(file, contents, error)) return c.fail(args[0] + ": " + error);
  std::error_code ec;
  // A directory that exists already is no error. The second test catches a path taken by something
  // else.
  fs::create_directories(args[1], ec);
  if (ec || !fs::is_directory(args[1])) return c.fail(args[1] + ": cannot make the directory");
  int status = kDone;
  std::set<std::string> written;
  for (size_t i = 0; i < contents.entries.size(); ++i) {
    const LibraryEntryInfo& e = contents.entries[i];
    std::string fault = entryFault(file, e);
    if (!fault.empty()) {
      status = c.fail(entryLabel(e, i) + " " + fault + "; not written");
      continue;
    }
    // The name is claimed only after the fault check, so a damaged entry does not keep a later
    // good one from its file. With names "A B" and "A_B", both become A_B.SQZ and only the first
    // is written.
    std::string name = entryFileName(e.name, i);
    // Names that differ in characters a file name cannot hold, or only in
    // case, would land on one file.
    if (!written.insert(pc::upperAscii(name)).second) {
      status = c.fail(e.name + " would be written to " + name + " a second time; not written");
      continue;
    }
    std::string path = (fs::path(args[1]) / name).string();
    if (!replaceFile(path, entryImage(file, e), error)) return c.fail(error);
    c.out << path << "\n";
  }
  return status;
}

}  // namespace

// `args` starts with the command, without the program's own name. Help that was asked for goes to
// `out` with status 0; the same text after a usage error goes to `err` with status 2.
int runCommand(Args args, std::ostream& out, std::ostream& err) {
  Context c{out, err};
  if (args.empty()) return c.usage("no command given");
  const std::string& command = args[0];
  Args rest = args.subspan(1);
  if (command == "help" || command == "--help" || command == "-h") {
    out << kUsageText;
    return kDone;
  }
  if (command == "make") return make(c, rest);
  if (command == "show") return show(c, rest);
  if (command == "info") return info(c, rest);
  if (command == "ansi") return ansi(c, rest);
  if (command == "pack") return pack(c, rest);
  if (command == "list") return list(c, rest);
  if (command == "unpack") return unpack(c, rest);
  return c.usage("unknown command " + command);
}

}  // namespace sqz
