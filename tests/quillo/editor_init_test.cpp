// Creating the editor record: the DOS blocks, the record's fields, the
// screen and config records, the screen chosen, reset and the modified flag.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <ostream>

#include "platform/layout.h"
#include "quillo/editor/editor_keys.h"
#include "tests/quillo/editor_test_machine.h"

namespace quillo {
namespace {

using testing::EditorMachine;

// Creates editor records on an emulated PC and checks them from both sides: the fields EditorInit
// fills, and what DOS and the BIOS then report about memory and video mode. Memory is read through
// the control blocks DOS keeps, so a block's size and owner are confirmed apart from the record.
// What EditorInit finds matters, so free memory, colour roles, adapter and video mode are prepared
// before the call. The later tests change a finished record and check what a reset, the modified
// flag and the file name buffer make of it.
struct Mcb {
  uint8_t kind;
  uint16_t owner, paragraphs;
};

// DOS keeps a block's control data in the 16-byte paragraph just below it, hence segment - 1. The
// kind is at byte 0, the owner at 1 and the size in paragraphs at 3. The segment must be the start
// of an allocated block; one from inside a block would read that block's contents as control data.
Mcb mcbBefore(pc::Memory& m, uint16_t segment) {
  auto at = uint16_t(segment - 1);
  return {m.byte(at, 0), m.word(at, 1), m.word(at, 3)};
}

// The end is exclusive: start + size is already outside.
bool inBlock(const void* p, const uint8_t* start, size_t size) {
  auto* byte = static_cast<const uint8_t*>(p);
  return byte >= start && byte < start + size;
}

// Leaves all free memory full of a pattern, so a field found zero afterwards
// was cleared on purpose.
void dirtyFreeMemory(EditorMachine& m) {
  uint16_t largest = m.dos().largestFree();
  std::optional<uint16_t> block = m.dos().allocate(largest, 8);
  ASSERT_TRUE(block);
  // A paragraph has 16 bytes. The block is released right after the fill, so that EditorInit can
  // be given this same memory with the pattern still in it.
  std::memset(m.memory().at(*block, 0), 0xAA, size_t(largest) * 16);
  ASSERT_EQ(m.dos().release(*block), 0);
}

TEST(EditorInit, StandardBlockGivesTheCapacityAndTheRecordItsFields) {
  EditorMachine m;
  dirtyFreeMemory(m);
  ASSERT_EQ(m.init(), 0);
  const EditorControl& e = m.editor;

  // The text starts 7281 bytes into the block and one byte follows its capacity: 7281 + 58222 + 1
  // = 65504, which is 0xFFE0.
  EXPECT_EQ(e.capacity, 58222);
  EXPECT_EQ(e.bufferSize, 0xFFE0);
  EXPECT_EQ(e.storage, m.memory().at(e.bufferSegment, 0));
  EXPECT_EQ(e.text, e.storage + 7281);
  // text[capacity] is the last byte of the block.
  EXPECT_EQ(e.text + e.capacity, m.memory().at(e.bufferSegment, 0xFFDF));
  Mcb storage = mcbBefore(m.memory(), e.bufferSegment);
  // DOS marks the last block of the chain with Z and the others with M; either is right here.
  EXPECT_TRUE(storage.kind == 'M' || storage.kind == 'Z');
  EXPECT_NE(storage.owner, 0) << "the block is in use";
  // 0xFFE paragraphs of 16 bytes are 65504 bytes, the buffer size with nothing left over.
  EXPECT_EQ(storage.paragraphs, 0xFFE);

  EXPECT_EQ(e.x1, 0);
  EXPECT_EQ(e.y1, 0);
  EXPECT_EQ(e.x2, 79);
  EXPECT_EQ(e.y2, 23);
  EXPECT_EQ(e.options, 3);
  EXPECT_EQ(e.exitKeys, testing::kEscOnly);
  EXPECT_EQ(e.reservedProc, nullptr);
  EXPECT_EQ(e.statusCallback, nullptr);
  EXPECT_EQ(e.textLength, 0);
  EXPECT_EQ(e.cursorOffset, 0);
  EXPECT_EQ(e.blockBegin, 0);
  EXPECT_EQ(e.blockEnd, 0);
  EXPECT_EQ(e.flags, 0);

  // The side buffers: in an allocated block of their own, zero-filled.
  for (const void* p :
       {static_cast<const void*>(e.fileName), static_cast<const void*>(e.pendingKeys),
        static_cast<const void*>(e.reservedList)}) {
    // The pointers have to lie in the PC's memory, but outside the text's block.
    EXPECT_TRUE(inBlock(p, m.memory().data(), pc::Memory::size));
    EXPECT_FALSE(inBlock(p, e.storage, e.bufferSize));
  }
  // Offset 0 puts the file name at the very start of its segment, so the paragraph before it can
  // be read as the block's control data.
  pc::FarPtr side = EditorFarAddress(e.fileName);
  EXPECT_EQ(side.offset, 0);
  EXPECT_NE(mcbBefore(m.memory(), side.segment).owner, 0);
  EXPECT_EQ(std::count(e.pendingKeys, e.pendingKeys + kPendingKeysBuffer, 0), kPendingKeysBuffer);
  EXPECT_EQ(std::count(e.reservedList, e.reservedList + kReservedListBuffer, 0),
            kReservedListBuffer);
  EXPECT_EQ(std::count(e.fileName, e.fileName + kFileNameBuffer, 0), kFileNameBuffer);
  EXPECT_EQ(e.text[0], 0);
}

TEST(EditorInit, ConfigAndScreenRecords) {
  EditorMachine m;
  LoadColourRoles(false);
  SetColourRole(1, 0x17);  // the sets follow the roles as they are at creation
  ASSERT_EQ(EditorInit(m.editor, kStandardBufferSize, 1, 2, 80, 24, 255, 3, ".HLS",
                       testing::kEscOnly, nullptr),
            0);
  const EditorConfig& config = *m.editor.config;
  EXPECT_EQ((std::array<uint8_t, 4>{config.settings[0], config.settings[1], config.settings[2],
                                    config.settings[3]}),
            (std::array<uint8_t, 4>{4, 0, 65, 5}));
  EXPECT_STREQ(config.defaultExtension, ".HLS");
  ASSERT_NE(config.keyTables, nullptr);
  EXPECT_EQ(config.keyTables, &editorKeyTables());

  // Compared as raw bytes: seven leading bytes and three sets of four attributes make 19. The
  // middle set stays as it is although role 1 was changed, while the other two show 0x17.
  std::array<uint8_t, 19> screen{};
  std::memcpy(screen.data(), config.screen, screen.size());
  EXPECT_EQ(screen, (std::array<uint8_t, 19>{1, 0, 0, 79, 24, 255, 255,  //
                                             0x17, 0x07, 0x0C, 0x1E,     // mono: roles 1-4
                                             0x0F, 0x07, 0x07, 0x70,     // black and white
                                             0x17, 0x07, 0x0C, 0x1E}));  // colour: roles 1-4
  // The top row was passed as 2, counted from 1; the record counts from 0.
  EXPECT_EQ(m.editor.y1, 1);
}

TEST(EditorInit, DefaultExtensionIsCutToItsBuffer) {
  EditorMachine m;
  ASSERT_EQ(m.init(kStandardBufferSize, ".TOOLONGEXT"), 0);
  // Seven of the eleven characters stay, and the closing NUL must still follow them.
  EXPECT_STREQ(m.editor.config->defaultExtension, ".TOOLON");
}

TEST(EditorInit, SmallerBlockGivesItsOwnCapacity) {
  EditorMachine m;
  ASSERT_EQ(m.init(8000), 0);
  // The part before the text does not shrink with the block: 8000 - 1 - 7281 leaves 718 bytes.
  EXPECT_EQ(m.editor.capacity, 8000 - 1 - 7281);
}

struct MemoryShortCase {
  const char* what;
  uint16_t leftFree;  // paragraphs left in the largest free block
  uint16_t bufferSize;
};
void PrintTo(const MemoryShortCase& c, std::ostream* os) {
  *os << c.what;
}

class EditorInitShort : public ::testing::TestWithParam<MemoryShortCase> {};

TEST_P(EditorInitShort, ReturnsOneAndAllocatesNothing) {
  EditorMachine m;
  uint16_t largest = m.dos().largestFree();
  // Keeps the subtraction below from going under zero. With 0x9000 paragraphs free and 0xFFD to be
  // left, the filler takes 0x8002 and its control block one more, which leaves 0xFFD.
  ASSERT_GT(largest, GetParam().leftFree + 1);
  // The filler block and its control block take the rest.
  ASSERT_TRUE(m.dos().allocate(uint16_t(largest - GetParam().leftFree - 1), 8));
  ASSERT_EQ(m.dos().largestFree(), GetParam().leftFree);

  EXPECT_EQ(m.init(GetParam().bufferSize), 1);
  // The same size as before the call shows that a storage block already taken was given back when
  // the side buffers found no room.
  EXPECT_EQ(m.dos().largestFree(), GetParam().leftFree);
  EXPECT_EQ(m.editor.storage, nullptr);
  EXPECT_EQ(m.editor.text, nullptr);
}

// The standard buffer needs 0xFFE paragraphs, so 0xFFD fails at once. In the last case memory is
// plentiful, but 7282 - 1 - 7281 leaves a capacity of 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorInitShort,
    ::testing::Values(MemoryShortCase{"one paragraph short", 0xFFD, kStandardBufferSize},
                      // The storage block fits exactly; the side buffers do not.
                      MemoryShortCase{"no room for the side buffers", 0xFFE, kStandardBufferSize},
                      MemoryShortCase{"no room for text in the block", 0x2000, 7282}),
    [](const auto& info) {
      // GoogleTest takes only letters, digits and underscores in the name of a case.
      std::string name = info.param.what;
      std::replace(name.begin(), name.end(), ' ', '_');
      return name;
    });

struct VideoCase {
  const char* what;
  pc::Adapter adapter;
  int modeBefore;  // set through the BIOS before the editor is made; -1: as booted
  uint8_t mode, columns;
  uint16_t segment;
  EditorAttributes attributes;
  bool snow;
};
void PrintTo(const VideoCase& c, std::ostream* os) {
  *os << c.what;
}

// The first four colour roles as LoadColourRoles(false) leaves them; modes that do not use them
// get the fixed set below.
constexpr EditorAttributes kRoles{0x02, 0x07, 0x0C, 0x1E};
constexpr EditorAttributes kBlackAndWhite{0x0F, 0x07, 0x07, 0x70};

class EditorInitVideo : public ::testing::TestWithParam<VideoCase> {};

TEST_P(EditorInitVideo, ChoosesModeScreenMemoryAndAttributes) {
  const VideoCase& c = GetParam();
  EditorMachine m;
  m.settings.adapter = c.adapter;
  // The adapter is read from the settings when a PC is built, so the machine's first PC is
  // replaced, and the new one has to be prepared again before the roles are loaded.
  m.machine = std::make_unique<pc::Pc>(m.settings, m.fe);
  testing::FreshQuillo(m.pc());
  LoadColourRoles(false);
  if (c.modeBefore >= 0) {
    pc::Regs r;
    // The mode number goes in AL and leaves AH at 0, the BIOS function that sets a video mode.
    r.ax = uint16_t(c.modeBefore);
    m.pc().interrupt(0x10, r);
  }
  ASSERT_EQ(m.init(), 0);

  const EditorWorkspace& ws = editorWorkspace(m.editor);
  EXPECT_EQ(ws.videoMode, c.mode);
  EXPECT_EQ(ws.columns, c.columns);
  // Each cell on the screen is a character byte and an attribute byte, so 80 columns make 160
  // bytes.
  EXPECT_EQ(ws.rowBytes, c.columns * 2);
  EXPECT_EQ(ws.screenSegment, c.segment);
  EXPECT_EQ(ws.attributes.text, c.attributes.text);
  EXPECT_EQ(ws.attributes.status, c.attributes.status);
  EXPECT_EQ(ws.attributes.block, c.attributes.block);
  EXPECT_EQ(ws.attributes.message, c.attributes.message);
  EXPECT_EQ(ws.snow, c.snow);
  pc::Regs r;
  // Function 0x0F returns the current mode in AL. Bit 7 can carry the flag for a screen that was
  // not cleared, so it is masked off below.
  r.ax = 0x0F00;
  m.pc().interrupt(0x10, r);
  EXPECT_EQ(r.al() & 0x7F, c.mode) << "the BIOS is in the mode chosen";
}

// Modes 0 and 2 get the black and white set, and mono takes the roles just as colour does. Snow is
// expected at segment 0xB800 even with an EGA, and not at 0xB000.
INSTANTIATE_TEST_SUITE_P(
    Cases, EditorInitVideo,
    ::testing::Values(VideoCase{"ega", pc::Adapter::ega, -1, 3, 80, 0xB800, kRoles, true},
                      VideoCase{"cga", pc::Adapter::cga, -1, 3, 80, 0xB800, kRoles, true},
                      VideoCase{"mono", pc::Adapter::mono, -1, 7, 80, 0xB000, kRoles, false},
                      VideoCase{"mode_2", pc::Adapter::ega, 2, 2, 80, 0xB800, kBlackAndWhite, true},
                      VideoCase{"mode_0", pc::Adapter::ega, 0, 0, 40, 0xB800, kBlackAndWhite, true},
                      VideoCase{"mode_1", pc::Adapter::ega, 1, 1, 40, 0xB800, kRoles, true},
                      VideoCase{"graphics_mode_4_becomes_3", pc::Adapter::cga, 4, 3, 80, 0xB800,
                                kRoles, true}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(EditorReset, ClearsPositionsAndModifiedButKeepsTheCursor) {
  EditorMachine m;
  ASSERT_EQ(m.init(), 0);
  EditorWorkspace& ws = editorWorkspace(m.editor);
  m.setText("some text\r\nmore\r\n");
  m.editor.blockBegin = 3;
  m.editor.blockEnd = 9;
  m.editor.cursorOffset = 12;
  m.editor.flags = editorFlag::modified;
  // Each field gets a value other than zero first, so a zero after the reset can only come from
  // the reset.
  for (uint16_t& marker : ws.markers) marker = 7;
  ws.topLine = 11;
  ws.currentLine = 11;
  ws.history[0] = {11, 4};
  ws.history[1] = {11, 5};
  ws.search = "find me";

  EditorReset(m.editor);
  EXPECT_EQ(m.editor.blockBegin, 0);
  EXPECT_EQ(m.editor.blockEnd, 0);
  for (uint16_t marker : ws.markers) EXPECT_EQ(marker, 0);
  EXPECT_EQ(ws.topLine, 0);
  EXPECT_EQ(ws.currentLine, 0);
  for (const EditorPosition& p : ws.history) {
    EXPECT_EQ(p.lineStart, 0);
    EXPECT_EQ(p.cell, 0);
  }
  EXPECT_FALSE(EditorModified(m.editor));
  EXPECT_EQ(m.editor.cursorOffset, 12);
  EXPECT_EQ(ws.search, "find me") << "search fields outlive a reset";
  EXPECT_EQ(m.text(), "some text\r\nmore\r\n");
}

TEST(EditorModified, IsBitZeroOfTheFlags) {
  EditorControl e;
  e.flags = 0x0001;
  EXPECT_TRUE(EditorModified(e));
  // Every bit but bit 0 is set, so a test for any nonzero flag would fail here.
  e.flags = 0xFFFE;
  EXPECT_FALSE(EditorModified(e));
}

TEST(EditorFileName, HoldsWhatTheBufferTakes) {
  EditorMachine m;
  ASSERT_EQ(m.init(), 0);
  EXPECT_EQ(EditorFileName(m.editor), "");
  EditorSetFileName(m.editor, "C:\\DOC.HLS");
  EXPECT_EQ(EditorFileName(m.editor), "C:\\DOC.HLS");
  std::string longName = "C:\\" + std::string(100, 'A');
  EditorSetFileName(m.editor, longName);
  // One byte of the buffer is kept for the closing NUL.
  EXPECT_EQ(EditorFileName(m.editor), longName.substr(0, kFileNameBuffer - 1));
  EditorSetFileName(m.editor, "C:\\B");
  EXPECT_EQ(EditorFileName(m.editor), "C:\\B") << "a shorter name leaves nothing of the longer";
}

TEST(TheEditor, IsOneRecordThatEditorInitFills) {
  EditorMachine m;
  EditorControl& first = theEditor();
  EXPECT_EQ(&first, &theEditor());
  ASSERT_EQ(EditorInit(theEditor(), kStandardBufferSize, 1, 1, 80, 24, 255, 3, ".HLS",
                       testing::kEscOnly, nullptr),
            0);
  EXPECT_EQ(theEditor().capacity, kStandardCapacity);
  theEditor() = EditorControl{};  // the record points into this test's PC
}

}  // namespace
}  // namespace quillo
