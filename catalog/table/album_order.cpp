#include "catalog/table/album_order.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>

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
  for (char c : text) out.push_back(static_cast<char>(foldTable[static_cast<unsigned char>(c)]));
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
// comparisons are one, and where the rest lies in the shared buffer.
struct Entry {
  uint64_t prefix, next;
  uint32_t offset, length;
  size_t record;
};

// RECORDS in the order KEY; equal albums keep their record order.
void sortRecords(const AlbumTable& table, std::vector<size_t>& records, SortKey key) {
  std::string keys;
  keys.reserve(records.size() * 48);
  std::vector<Entry> entries;
  entries.reserve(records.size());
  for (size_t r : records) {
    size_t start = keys.size();
    appendSortKey(keys, table.at(r), key);
    entries.push_back({0, 0, uint32_t(start), uint32_t(keys.size() - start), r});
  }
  for (Entry& e : entries) {
    for (uint32_t i = 0; i < 8; ++i)
      e.prefix =
          e.prefix << 8 | (i < e.length ? static_cast<unsigned char>(keys[e.offset + i]) : 0u);
  }
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.prefix != b.prefix) return a.prefix < b.prefix;
    if (a.next != b.next) return a.next < b.next;
    std::string_view ka(keys.data() + a.offset, a.length);
    std::string_view kb(keys.data() + b.offset, b.length);
    int c = ka.compare(kb);
    return c != 0 ? c < 0 : a.record < b.record;
  });
  for (size_t i = 0; i < entries.size(); ++i) records[i] = entries[i].record;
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
