#include "catalog/startup.h"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "catalog/app.h"
#include "catalog/client/key_input.h"
#include "catalog/client/loader_client.h"
#include "catalog/screen.h"
#include "catalog/self_launch.h"
#include "catalog/table/album_table.h"
#include "platform/host/installed_path.h"
#include "platform/host/process_environment.h"
#include "platform/host/tty.h"

namespace catalog {

namespace {

constexpr const char* kDefaultTable = "ALBUMS.DBF";

int usage() {
  std::fprintf(stderr,
               "usage: catalog [TABLE]\n"
               "Keeps an album collection in the dBase table TABLE (default %s).\n",
               kDefaultTable);
  return 2;
}

// The DOS name of a host directory on drive C:, when every part of it is a
// DOS name already.
std::optional<std::string> dosDirectory(const std::filesystem::path& directory) {
  std::string root = pc::host::environmentVariable("PCHOST_DRIVE_C").value_or("/");
  std::error_code ignored;
  std::filesystem::path relative =
      std::filesystem::weakly_canonical(directory, ignored)
          .lexically_relative(std::filesystem::weakly_canonical(root, ignored));
  if (relative.empty() || *relative.begin() == "..") return std::nullopt;
  std::string name = "C:";
  for (const auto& part : relative) {
    std::string p = part.string();
    if (p == ".") continue;
    size_t dot = p.find('.');
    std::string stem = p.substr(0, dot), ext = dot == std::string::npos ? "" : p.substr(dot + 1);
    if (stem.empty() || stem.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos)
      return std::nullopt;
    // DOS shows a host name in capitals.
    for (char& c : p) {
      if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.'))
        return std::nullopt;
      c = char(std::toupper(static_cast<unsigned char>(c)));
    }
    name += "\\" + p;
  }
  return name;
}

// "SET LIBRARY TO" with the library the loader can open: by its bare name when
// the loader was started in the libraries' directory, else by its DOS path.
std::optional<std::string> libraryCommand(Look look, bool selfLaunched) {
  std::string library = libraryName(look);
  if (selfLaunched) return "SET LIBRARY TO " + library;
  auto directory = dosDirectory(pc::installedDirectory());
  if (!directory) return std::nullopt;
  std::string command = "SET LIBRARY TO " + *directory + "\\" + library;
  if (command.size() > client::LoaderClient::kCommandLimit) return std::nullopt;
  return command;
}

}  // namespace

int runCatalog(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && (std::string(argv[1]) == "/?" || std::string(argv[1]) == "-h" ||
                                 std::string(argv[1]) == "--help")))
    return usage();
  auto handedOver = pc::host::environmentVariable(kTableVariable);
  std::string table = argc == 2 ? argv[1] : handedOver.value_or(kDefaultTable);

  if (!pc::host::environmentVariable("PCHOST_MEMORY")) {
    std::string failure = launchUnderLoader(table);
    std::fprintf(stderr, "catalog: %s\n", failure.c_str());
    return 1;
  }

  // Started by itself: file names typed in are found where the user started it.
  if (auto directory = pc::host::environmentVariable(kDirectoryVariable))
    if (handedOver && chdir(directory->c_str()) != 0) {
      std::fprintf(stderr, "catalog: %s: cannot go back there\n", directory->c_str());
      return 1;
    }

  pc::tty::takeOver(STDIN_FILENO, STDOUT_FILENO, "\x1b[0m\x1b[?25h");
  client::KeyInput keys(STDIN_FILENO);
  auto loader = client::LoaderClient::fromEnvironment(keys, STDOUT_FILENO);
  if (!loader || !loader->present()) {
    if (loader) loader->write("\r\x1b[K");
    if (loader) loader->flush();
    std::printf("catalog: the screen loader mirtax is not running.\r\n");
    std::fflush(stdout);
    return 1;
  }

  Look look = loader->videoCard() == client::Adapter::mono ? Look::mono : Look::color;
  Screen screen(*loader, look);
  loader->send("RESET MIRTAX");
  auto command = libraryCommand(look, handedOver.has_value() && argc == 1);
  if (command) {
    loader->send(*command);
  } else {
    // The library's DOS path does not fit a command: its images are shown
    // from this program's own block instead.
    std::string failure;
    if (!screen.takeImagesFrom((pc::installedDirectory() / libraryName(look)).string(), failure)) {
      loader->write("catalog: " + failure + "\r\n");
      loader->flush();
      return 1;
    }
  }
  loader->send("SET MENU ESCAPE ON");
  loader->send("SET STATUS TOP");

  std::string error;
  auto albums = AlbumTable::open(table, error);
  if (!albums) {
    loader->send("SET LIBRARY TO");
    loader->write("\x1b[0m\x1b[2J\x1b[H");
    loader->write("catalog: " + table + ": " + error + "\r\n");
    loader->flush();
    return 1;
  }

  Session session{screen, *albums, todayYmd()};
  runMainMenu(session);

  loader->send("RESET MIRTAX");
  screen.clear();
  screen.cursorVisible(true);
  loader->write("Album catalogue closed: " + albumCount(albums->size()) + " in " + albums->path() +
                "\r\n");
  loader->flush();
  return 0;
}

}  // namespace catalog
