// How fast quillo writes a help file as a web site (quillo FILE /W): the
// benchmark corpus of bench_quillo_compile (250 categories x 8 pages) is
// compiled once on a PC of its own, then the site is written into a new
// folder and once more over the site already there, each the best of a few
// runs. The pages alone (captured from the viewer and turned into HTML,
// nothing written) are timed too, to tell the writer's work from the disk's.
//
//   bench_quillo_web_site [runs] [folder]
//
// Drive C: is a scratch folder in `folder` (the temporary directory, on its
// disk, by default; /dev/shm measures the program without the disk).
//
// Goal: the whole site within 1 s.
#include <stdlib.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "bench/help_corpus.h"
#include "platform/bios.h"
#include "platform/frontend.h"
#include "platform/pc.h"
#include "platform/settings.h"
#include "quillo/compiler/compile_driver.h"
#include "quillo/compiler/compile_state.h"
#include "quillo/compiler/source_reader.h"
#include "quillo/machine.h"
#include "quillo/ui/colours.h"
#include "quillo/ui/text_window.h"
#include "quillo/viewer/viewer.h"
#include "quillo/web/page_capture.h"
#include "quillo/web/page_html.h"
#include "quillo/web/site_names.h"
#include "quillo/web/site_writer.h"
#include "tests/harness/esc_front_end.h"
#include "tests/quillo/fresh_quillo.h"

namespace {

namespace fs = std::filesystem;
constexpr double kGoalSeconds = 1.0;

template <typename Step>
double bestOf(int runs, Step step) {
  double best = 1e9;
  for (int i = 0; i < runs; ++i) {
    auto start = std::chrono::steady_clock::now();
    if (!step()) return -1;
    best = std::min(
        best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// Every page captured and made into HTML, nothing written: bytes of HTML.
size_t pagesOnly() {
  namespace viewer = quillo::viewer;
  if (!viewer::Open("BENCH.HLP")) return 0;
  const uint16_t pages = viewer::TheViewer().header.pageCount;
  std::vector<std::string> files;
  for (uint16_t n = 1; n <= pages; ++n) files.push_back("p-" + std::to_string(n) + ".html");
  size_t bytes = 0;
  {
    quillo::web::PageCapture capture(files);
    quillo::web::WebPage page;
    for (uint16_t n = 1; n <= pages; ++n) {
      if (!capture.capture(n, page)) return 0;
      bytes += quillo::web::PageHtml({"BENCH", "BENCH"}, page).size();
    }
  }
  viewer::Close();
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const fs::path base = argc > 2 ? fs::path(argv[2]) : fs::temp_directory_path();
  std::string drive = (base / "quillo-web-bench-XXXXXX").string();
  if (!mkdtemp(drive.data())) {
    std::printf("no scratch folder in %s\n", base.c_str());
    return 1;
  }
  struct Removed {
    std::string path;
    ~Removed() {
      std::error_code ignored;
      fs::remove_all(path, ignored);
    }
  } removed{drive};
  std::ofstream(drive + "/BENCH.HLS", std::ios::binary) << help_corpus::helpSource();

  pc::Settings settings;
  settings.driveC = drive;
  harness::EscFrontEnd frontEnd;
  pc::Pc machine(settings, frontEnd);
  quillo::testing::FreshQuillo(machine);
  quillo::LoadColourRoles(false);

  quillo::CompileMessage message;
  uint8_t status = 0xFF;
  quillo::Compile("BENCH.HLS", message, status, false);
  if (status != 0) {
    std::printf("the corpus does not compile: %s\n", message.str().c_str());
    return 1;
  }
  const std::string helpFile = quillo::LastCompileDiagnostic().helpFile.str();
  std::printf("corpus: %d categories, %d pages; drive C: %s\n", help_corpus::kCategories,
              help_corpus::kCategories * help_corpus::kPagesPerCategory, drive.c_str());

  size_t htmlBytes = 0;
  const double pages = bestOf(runs, [&] { return (htmlBytes = pagesOnly()) > 0; });
  int written = 0;
  const double fresh = bestOf(runs, [&] {
    std::error_code ignored;
    fs::remove_all(drive + "/bench", ignored);
    quillo::web::SiteOutcome outcome = quillo::web::WriteHelpSite(helpFile, "");
    written = outcome.pages;
    if (!outcome.written)
      std::printf("not written: %s %s\n", outcome.file.c_str(), outcome.message.c_str());
    return outcome.written;
  });
  const double again =
      bestOf(runs, [&] { return quillo::web::WriteHelpSite(helpFile, "").written; });
  if (pages < 0 || fresh < 0 || again < 0) return 1;

  std::printf("pages captured and made HTML    %7.3f s   (%.1f MB of HTML)\n", pages,
              htmlBytes / 1e6);
  std::printf("site into a new folder          %7.3f s   (%d pages)\n", fresh, written);
  std::printf("site over the site there        %7.3f s\n", again);
  std::printf("best of %d runs; goal (the site within %.0f s): %s\n", runs, kGoalSeconds,
              std::max(fresh, again) <= kGoalSeconds ? "met" : "not met");
  quillo::viewer::Close();
  return 0;
}
