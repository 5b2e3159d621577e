#include "catalog/table/album_order.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <thread>

namespace catalog {

namespace {

// Each code page 437 byte as it is compared: ASCII letters in lower case, the
// accented letters as their base letter in lower case.
constexpr std::array<unsigned char, 256> foldTable = [] {
  std::array<unsigned char, 256> t{};
  for (int i = 0; i < 256; ++i) t[i] = static_cast<unsigned char>(i);
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = static_cast<unsigned char>(c - 'A' + 'a');
  const char* accented =
      "c"        // 80 C cedilla
      "ueaaaa"   // 81-86
      "ceeeiii"  // 87-8D
      "aae"      // 8E-90
      ;
  for (int i = 0; accented[i]; ++i) t[0x80 + i] = static_cast<unsigned char>(accented[i]);
  t[0x92] = 0x91;                 // AE ligature: ae
  const char* more = "ooouuyou";  // 93-9A
  for (int i = 0; more[i]; ++i) t[0x93 + i] = static_cast<unsigned char>(more[i]);
  const char* acute = "aiounn";  // A0-A5
  for (int i = 0; acute[i]; ++i) t[0xA0 + i] = static_cast<unsigned char>(acute[i]);
  return t;
}();

void foldInto(std::string& out, std::string_view text) {
  size_t at = out.size();
  out.resize(at + text.size());
  char* to = out.data() + at;
  for (size_t i = 0; i < text.size(); ++i)
    to[i] = static_cast<char>(foldTable[static_cast<unsigned char>(text[i])]);
}

// The text an album is sorted by, appended to KEYS.
void appendSortKey(std::string& keys, const Album& a, SortKey key) {
  switch (key) {
    case SortKey::artist:
      break;
    case SortKey::title:
      foldInto(keys, a.title);
      keys.push_back('\0');
      foldInto(keys, a.artist);
      return;
    case SortKey::year: {
      char year[8];
      if (a.year > 0)
        std::snprintf(year, sizeof year, "%04d", a.year % 10000);
      else
        std::snprintf(year, sizeof year, "\xFF");  // unknown years last
      keys += year;
      break;
    }
    case SortKey::format:
      foldInto(keys, a.format);
      keys.push_back('\0');
      break;
  }
  foldInto(keys, a.artist);
  keys.push_back('\0');
  foldInto(keys, a.title);
}

// A record's sort key: its first sixteen bytes as two numbers, so that most
// comparisons are one or two, and the whole key.
struct Entry {
  uint64_t prefix, next;
  const char* key;
  uint32_t length, record;
};

bool before(const Entry& a, const Entry& b) {
  if (a.prefix != b.prefix) return a.prefix < b.prefix;
  if (a.next != b.next) return a.next < b.next;
  int c = std::string_view(a.key, a.length).compare(std::string_view(b.key, b.length));
  return c != 0 ? c < 0 : a.record < b.record;
}

// ENTRIES[first, last) made for those RECORDS and sorted; their keys live in KEYS.
void sortPart(const AlbumTable& table, const std::vector<size_t>& records, size_t first,
              size_t last, SortKey key, std::string& keys, std::vector<Entry>& entries) {
  keys.reserve((last - first) * 48);
  for (size_t i = first; i < last; ++i) {
    size_t start = keys.size();
    appendSortKey(keys, table.at(records[i]), key);
    // Where the key starts, until the buffer has stopped growing.
    entries[i] = Entry{0, start, nullptr, uint32_t(keys.size() - start), uint32_t(records[i])};
  }
  for (size_t i = first; i < last; ++i) {
    Entry& e = entries[i];
    e.key = keys.data() + e.next;
    e.next = 0;
    for (uint32_t b = 0; b < 16; ++b) {
      uint64_t byte = b < e.length ? static_cast<unsigned char>(e.key[b]) : 0u;
      (b < 8 ? e.prefix : e.next) = (b < 8 ? e.prefix : e.next) << 8 | byte;
    }
  }
  std::sort(entries.begin() + long(first), entries.begin() + long(last), before);
}

// RECORDS in the order KEY; equal albums keep their record order. Many
// records are sorted in parts at once, which are then merged.
void sortRecords(const AlbumTable& table, std::vector<size_t>& records, SortKey key) {
  size_t n = records.size();
  size_t parts = n < 20000 ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4);
  std::vector<std::string> keys(parts);
  std::vector<Entry> entries(n);
  auto bound = [&](size_t p) { return n * p / parts; };
  std::vector<std::thread> threads;
  for (size_t p = 1; p < parts; ++p)
    threads.emplace_back(
        [&, p] { sortPart(table, records, bound(p), bound(p + 1), key, keys[p], entries); });
  sortPart(table, records, 0, bound(1), key, keys[0], entries);
  for (std::thread& t : threads) t.join();
  for (size_t p = 1; p < parts; ++p)
    std::inplace_merge(entries.begin(), entries.begin() + long(bound(p)),
                       entries.begin() + long(bound(p + 1)), before);
  for (size_t i = 0; i < n; ++i) records[i] = entries[i].record;
}

}  // namespace

std::string foldText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  foldInto(out, cp437);
  return out;
}

std::vector<size_t> sortedRecords(const AlbumTable& table, SortKey key) {
  // The artist order is the one Browse starts with and Find gives its hits
  // in: it is kept until the table changes.
  static uint64_t cachedVersion = 0;
  static std::vector<size_t> cachedArtistOrder;
  if (key == SortKey::artist && cachedVersion == table.version() &&
      cachedArtistOrder.size() == table.size())
    return cachedArtistOrder;
  std::vector<size_t> records(table.size());
  for (size_t i = 0; i < records.size(); ++i) records[i] = i;
  sortRecords(table, records, key);
  if (key == SortKey::artist) {
    cachedArtistOrder = records;
    cachedVersion = table.version();
  }
  return records;
}

std::vector<size_t> findRecords(const AlbumTable& table, std::string_view text) {
  std::string needle = foldText(text);
  std::vector<size_t> hits;
  std::string folded;
  for (size_t r = 0; r < table.size(); ++r) {
    const Album& a = table.at(r);
    bool hit = false;
    for (const std::string* field :
         {&a.artist, &a.title, &a.label, &a.catno, &a.genre, &a.studio, &a.producer, &a.notes}) {
      if (field->size() < needle.size()) continue;
      folded.clear();
      foldInto(folded, *field);
      if (folded.find(needle) != std::string::npos) {
        hit = true;
        break;
      }
    }
    if (hit) hits.push_back(r);
  }
  // Many hits: the table's artist order (often at hand) without the others.
  if (hits.size() > table.size() / 4) {
    std::vector<char> isHit(table.size(), 0);
    for (size_t r : hits) isHit[r] = 1;
    hits.clear();
    for (size_t r : sortedRecords(table, SortKey::artist))
      if (isHit[r]) hits.push_back(r);
    return hits;
  }
  sortRecords(table, hits, SortKey::artist);
  return hits;
}

}  // namespace catalog
