#include "catalog/table/album_order.h"

#include <algorithm>
#include <array>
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

std::string sortKey(const Album& a, SortKey key) {
  std::string k;
  k.reserve(a.artist.size() + a.title.size() + 20);
  switch (key) {
    case SortKey::artist:
      break;
    case SortKey::title:
      foldInto(k, a.title);
      k.push_back('\0');
      foldInto(k, a.artist);
      return k;
    case SortKey::year: {
      char year[8];
      if (a.year > 0)
        std::snprintf(year, sizeof year, "%04d", a.year % 10000);
      else
        std::snprintf(year, sizeof year, "\xFF");  // unknown years last
      k += year;
      break;
    }
    case SortKey::format:
      foldInto(k, a.format);
      k.push_back('\0');
      break;
  }
  foldInto(k, a.artist);
  k.push_back('\0');
  foldInto(k, a.title);
  return k;
}

// RECORDS in the order KEY; equal albums keep their record order.
void sortRecords(const AlbumTable& table, std::vector<size_t>& records, SortKey key) {
  std::vector<std::string> keys(table.size());
  for (size_t r : records) keys[r] = sortKey(table.at(r), key);
  std::sort(records.begin(), records.end(), [&](size_t a, size_t b) {
    int c = keys[a].compare(keys[b]);
    return c != 0 ? c < 0 : a < b;
  });
}

}  // namespace

std::string foldText(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  foldInto(out, cp437);
  return out;
}

std::vector<size_t> sortedRecords(const AlbumTable& table, SortKey key) {
  std::vector<size_t> records(table.size());
  for (size_t i = 0; i < records.size(); ++i) records[i] = i;
  sortRecords(table, records, key);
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
  sortRecords(table, hits, SortKey::artist);
  return hits;
}

}  // namespace catalog
