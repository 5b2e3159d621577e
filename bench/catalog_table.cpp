// The album table with 100,000 generated albums: open and sort for the first
// Browse screen, Find, a change of sort order, the import of a 100,000-row
// CSV, the list by artist to a file, and the peak memory of each part. Each
// part runs in a child process of its own, so that its peak is its own.
//
//   bench_catalog_table [folder]     (default: a new folder in /tmp)
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>

#include "catalog/table/album_csv.h"
#include "catalog/table/album_list.h"
#include "catalog/table/album_order.h"

namespace {

using catalog::Album;
using catalog::AlbumTable;
using catalog::SortKey;

// Generates a table of made-up albums on disk, then times opening, sorting, searching, listing,
// exporting and importing it, and prints the figures beside their goals. main runs three parts in
// order through inChild, which forks a process for each and waits for it. The parts hand results
// on only through files in one folder: the first writes the table, the second reads it and exports
// the CSV, the third imports that CSV. Their order therefore matters, and nothing a part stores in
// memory reaches the next one.
constexpr int albumCount = 100000;

double millisecondsOf(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

// The best of a few runs: the machine may be busy with other work.
constexpr int runs = 5;
// The work runs five times, so it must be repeatable; whatever it stores for the caller comes from
// the last run, not the fastest.
double bestOf(const std::function<void()>& work) {
  double best = 1e300;
  for (int i = 0; i < runs; ++i) best = std::min(best, millisecondsOf(work));
  return best;
}

// Linux gives ru_maxrss in KiB, hence the division. It is a high-water mark that never falls, so a
// call halfway through a part reports the peak up to that point.
double peakMiB() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024.0;
}

// Runs PART in a child process and waits for it.
void inChild(const char* name, const std::function<void()>& part) {
  // Text still buffered at the fork would be copied into the child and printed twice.
  std::fflush(stdout);
  pid_t child = fork();
  if (child == 0) {
    part();
    std::printf("  %-44s peak memory %6.1f MiB\n", name, peakMiB());
    std::fflush(stdout);
    // Leaves without the parent's exit handlers and destructors. _exit does not flush stdio
    // either, so the flush before it is needed.
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::printf("  %s failed\n", name);
}

// Never returns null: a failed open ends the process with status 1, which inChild sees in the
// parent and reports as a failed part.
std::unique_ptr<AlbumTable> openTable(const std::string& path) {
  std::string error;
  auto table = AlbumTable::open(path, error);
  if (!table) {
    std::fprintf(stderr, "%s\n", error.c_str());
    _exit(1);
  }
  return table;
}

// Albums as a large collection has them: many artists with several albums,
// titles of a few words, some notes, a few accented names (code page 437).
void generate(const std::string& path) {
  // A hex escape swallows every hex digit after it, so a name with a letter from a to f right
  // after the accented byte must be split into two literals.
  const char* first[] = {"Mara",   "Anselm", "Hiroko", "Delphine", "Grover",
                         "Bonnie", "Jonas",  "Ines",   "Teodor",   "Ruth",
                         "Kofi",   "Lena",   "Oskar",  "Priya",    "M\x84rta"};
  const char* last[] = {"Lindqvist", "Ritter",   "Yasuda",    "Arceneaux", "Brennagh", "Okafor",
                        "Kowalczyk", "Sandoval", "M\x81ller", "Haddad",    "Vance",    "Ferreira"};
  const char* band1[] = {"The Low", "Velvet",   "Kettle Drum", "Mojave", "Ostrava", "Tin",
                         "Quartet", "Orquesta", "Northern",    "Copper", "Paper",   "Silver"};
  const char* band2[] = {"Tides",  "Dynamo",   "Union", "Motel",   "Brass",   "Tabernacle",
                         "Sillon", "Lanterns", "Foxes", "Engines", "Harbour", "Orchestra"};
  const char* words[] = {"Winter",     "Parade",   "Steam",     "Nights",  "Harbour",
                         "Blue",       "Ferry",    "Lamplight", "Static",  "Canopy",
                         "Orchard",    "Undertow", "Salt",      "Window",  "Sessions",
                         "Caf\x82",    "Boogie",   "Vacancy",   "Almanac", "Spring",
                         "Meditation", "Zenith",   "Rivets",    "Sparks",  "Moon"};
  const char* labels[] = {"Harbour Lights",     "Foundry Records", "Supraphonic", "Shingle",
                          "Parallax Audio",     "Static Bloom",    "Tallow Tone", "Greenhouse",
                          "Dust Devil Records", "Edition Wendel",  "Discos Ceiba"};
  const char* formats[] = {"LP", "CD", "2xLP", "Cass", "12\"", "7\"", "CD, Album", "File"};
  const char* genres[] = {"Rock",  "Jazz",  "Folk", "Electronic", "Classical",
                          "Blues", "Latin", "Pop",  "Soul",       "Ambient"};
  // The fixed seed repeats the same sequence on each run, which keeps the figures comparable.
  std::mt19937 random(1977);
  // Takes the list by reference to an array; as a pointer, sizeof would no longer give the number
  // of entries.
  auto pick = [&](auto& list) {
    return std::string(list[random() % (sizeof list / sizeof list[0])]);
  };
  auto table = openTable(path);
  table->beginBatch(albumCount);
  // Five albums in a row share an artist: 5 to 9 all seed artistRandom with 1 and so draw the same
  // name.
  for (int i = 0; i < albumCount; ++i) {
    // About 20,000 artists.
    std::mt19937 artistRandom(i / 5);
    Album a;
    // 15 and 12 are the lengths of the name lists and must change with them.
    a.artist = artistRandom() % 2
                   ? std::string(first[artistRandom() % 15]) + " " + last[artistRandom() % 12]
                   : std::string(band1[artistRandom() % 12]) + " " + band2[artistRandom() % 12];
    // The lists alone give only 15 * 12 + 12 * 12 = 324 names; the number on about a third of them
    // makes many more.
    if (artistRandom() % 3 == 0) a.artist += " " + std::to_string(artistRandom() % 100);
    a.title = pick(words);
    for (int w = int(random() % 4); w > 0; --w) a.title += " " + pick(words);
    a.label = pick(labels);
    // Starting from a std::string makes + join characters; two chars would add up as integers.
    a.catno = std::string(1, char('A' + random() % 26)) + char('A' + random() % 26) + " " +
              std::to_string(random() % 10000);
    a.year = 1950 + int(random() % 75);
    a.format = pick(formats);
    a.genre = pick(genres);
    if (random() % 2) a.studio = pick(words) + " Studio";
    if (random() % 2) a.producer = pick(first) + " " + pick(last);
    // Seconds run from 10 to 59, so they have two digits without padding.
    a.length = std::to_string(30 + random() % 40) + ":" + std::to_string(10 + random() % 50);
    a.tracks = 6 + int(random() % 15);
    a.rating = int(random() % 6);
    if (random() % 4 == 0) a.notes = "Bought at the " + pick(words) + " fair, sleeve worn";
    // Eight digits, year, month, day: 2007, "0", 3, "1", 4 gives 20070314. Months 1 to 9 and days
    // 10 to 19 exist in every year.
    a.added = std::to_string(2000 + random() % 25) + "0" + std::to_string(1 + random() % 9) + "1" +
              std::to_string(random() % 10);
    table->addToBatch(a);
  }
  if (auto bad = table->finishBatch()) {
    std::fprintf(stderr, "%s\n", bad->c_str());
    _exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  std::string dir;
  bool made = false;
  if (argc > 1) {
    dir = argv[1];
  } else {
    // mkdtemp writes the final name into this array, so it can't be a pointer to a literal.
    char pattern[] = "/tmp/bench-catalog-XXXXXX";
    if (!mkdtemp(pattern)) return 1;
    dir = pattern;
    made = true;
  }
  const std::string table = dir + "/ALBUMS.DBF";
  const std::string csv = dir + "/albums.csv";
  const std::string list = dir + "/list.txt";
  // A table left in a given folder by an earlier run would otherwise be opened and added to.
  std::filesystem::remove(table);
  std::printf(
      "catalog table, %d generated albums in %s; times are the best of %d runs, "
      "but for generating, the list and the import\n",
      albumCount, dir.c_str(), runs);
  inChild("generating the table", [&] {
    double ms = millisecondsOf([&] { generate(table); });
    std::printf("  generate and write the table: %.0f ms (%.1f MB)\n", ms,
                double(std::filesystem::file_size(table)) / 1e6);
  });

  inChild("browse, find, sort, list", [&] {
    std::unique_ptr<AlbumTable> albums;
    std::vector<size_t> order;
    // Each run opens the table anew, so the sort is made, not taken from the
    // order kept for an unchanged table.
    double open = 1e300, sort = 0;
    for (int i = 0; i < runs; ++i) {
      // Frees the old table outside the timed call, and before the next one loads, so that two
      // never count towards the peak.
      albums.reset();
      double o = millisecondsOf([&] { albums = openTable(table); });
      double s = millisecondsOf([&] { order = sortedRecords(*albums, SortKey::artist); });
      // Keeps both times from the run with the smallest sum, so the printed total is one that
      // really occurred.
      if (o + s < open + sort) open = o, sort = s;
    }
    std::printf("  (peak memory with the table loaded and sorted: %.1f MiB)\n", peakMiB());
    std::printf(
        "  first screen: open and load %.1f ms + sort by artist %.1f ms = %.1f ms "
        "(goal 150 ms)\n",
        open, sort, open + sort);
    for (const char* text : {"ritter", "harbour", "blue moon", "zz no such text", "a"}) {
      size_t hits = 0;
      double ms = bestOf([&] { hits = findRecords(*albums, text).size(); });
      std::printf("  find \"%s\": %zu hits, %.1f ms (goal 50 ms)\n", text, hits, ms);
    }
    // Artist comes last because its order was already made in the first-screen runs above.
    for (auto sort : {std::pair{SortKey::title, "title"}, std::pair{SortKey::year, "year"},
                      std::pair{SortKey::format, "format"},
                      std::pair{SortKey::artist, "artist (order kept from before)"}}) {
      SortKey key = sort.first;
      const char* name = sort.second;
      double ms = bestOf([&] { order = sortedRecords(*albums, key); });
      std::printf("  sort by %s: %.1f ms (goal 100 ms)\n", name, ms);
    }
    double ms = millisecondsOf([&] {
      // The temporary stream closes at the end of its statement, so the timing includes the final
      // flush and file_size sees the whole file.
      std::string text = albumList(*albums, SortKey::artist, "21.12.2025");
      std::ofstream(list, std::ios::binary) << text;
    });
    std::printf("  list by artist to a file: %.0f ms, %.1f MB (goal 3 s)\n", ms,
                double(std::filesystem::file_size(list)) / 1e6);
    // Not timed, but the import part needs this file, and the export's memory counts in this
    // part's peak.
    if (auto bad = exportCsv(*albums, csv)) std::printf("  export failed: %s\n", bad->c_str());
  });

  inChild("import of the CSV into an empty table", [&] {
    const std::string fresh = dir + "/IMPORT.DBF";
    std::filesystem::remove(fresh);
    auto albums = openTable(fresh);
    catalog::ImportReport report;
    // Timed once only, since a second run would no longer start from an empty table.
    double ms = millisecondsOf([&] { report = importCsv(*albums, csv, "20251221"); });
    std::printf("  import of %.1f MB CSV: %d added, %zu skipped, %.0f ms (goal 3 s)%s%s\n",
                double(std::filesystem::file_size(csv)) / 1e6, report.added, report.skipped.size(),
                ms, report.error.empty() ? "" : ": ", report.error.c_str());
  });
  // A folder named on the command line is kept, with the files written there.
  if (made) std::filesystem::remove_all(dir);
  return 0;
}
