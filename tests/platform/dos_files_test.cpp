/*
 * Calls the DOS file functions of int 21h through a DosMachine and checks both what comes back in
 * the registers and what is left in the host directory. Host files are put in place first, DOS is
 * called by name or handle, and the host is looked at again afterwards. A handle, count or
 * position that turns out to be an error comes back as the negated DOS code, while close, errorOf
 * and renameFile give the plain code, with 0 for success. Each test has a DosMachine of its own.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "platform/dos.h"
#include "platform/layout.h"
#include "tests/platform/dos_test_machine.h"

namespace pc {
namespace {

using testing::DosMachine;

// Seeks and gives DX:AX, or -(DOS error).
int64_t seekTo(DosMachine& m, int handle, uint8_t from, int32_t offset) {
  // CX takes the high and DX the low word of the signed distance. The cast to unsigned keeps its
  // bits: -5 is FFFFFFFBh, so CX is FFFFh and DX FFFBh.
  Regs r = m.call(uint16_t(0x4200 | from), uint16_t(handle), uint16_t(uint32_t(offset) >> 16),
                  uint16_t(offset));
  // The position is put together unsigned before it is widened, so one of 80000000h or more stays
  // positive and can't look like a negated error.
  return r.carry() ? -int64_t(r.ax) : int64_t((uint32_t(r.dx) << 16) | r.ax);
}

bool hostWritable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) == 0 && (st.st_mode & S_IWUSR);
}

TEST(DosFiles, WrittenBytesReadBackAfterSeeks) {
  DosMachine m;
  int h = m.create("C:\\NEW.TXT");
  ASSERT_GE(h, 5);  // 0-4 are the standard devices
  EXPECT_EQ(m.write(h, "hello world"), 11);
  EXPECT_EQ(seekTo(m, h, 0, 6), 6);
  EXPECT_EQ(m.read(h, 100), "world");
  EXPECT_EQ(seekTo(m, h, 2, 0), 11);  // from the end: the size
  EXPECT_EQ(seekTo(m, h, 1, -5), 6);  // back from the position
  EXPECT_EQ(m.read(h, 2), "wo");
  EXPECT_EQ(m.close(h), 0);
  EXPECT_EQ(m.hostRead("new.txt"), "hello world");
}

TEST(DosFiles, NewFilesAreCreatedInLowerCase) {
  DosMachine m;
  m.hostMkdir("Data");
  int h = m.create("c:\\DATA\\Report.TXT");
  ASSERT_GE(h, 0);
  m.close(h);
  // Only the part that is created is lowered: DATA is matched to the host's Data, which keeps its
  // spelling, and Report.TXT becomes report.txt in it.
  EXPECT_TRUE(m.hostExists("Data/report.txt"));
  EXPECT_FALSE(m.hostExists("Data/Report.TXT"));
}

TEST(DosFiles, ExistingFilesAreFoundWhateverTheirCase) {
  DosMachine m;
  m.hostWrite("Mixed.Dat", "content");
  for (const char* name : {"MIXED.DAT", "mixed.dat", "C:/Mixed.DAT"}) {
    int h = m.open(name);
    ASSERT_GE(h, 0) << name;
    EXPECT_EQ(m.read(h, 100), "content");
    m.close(h);
  }
  // Creating the name in other capitals empties the same file.
  int h = m.create("MIXED.DAT");
  // If the lookup missed Mixed.Dat, the create would still succeed but make mixed.dat. The two
  // host checks below tell these cases apart.
  ASSERT_GE(h, 0);
  m.close(h);
  EXPECT_EQ(m.hostRead("Mixed.Dat"), "");
  EXPECT_FALSE(m.hostExists("mixed.dat"));
}

TEST(DosFiles, AWriteOfNothingCutsTheFileAtThePosition) {
  DosMachine m;
  m.hostWrite("cut.txt", "0123456789");
  int h = m.open("CUT.TXT", 2);
  ASSERT_GE(h, 0);
  // A write of length 0 sets the file's size to the position, so the seek comes first: 4 keeps
  // 0123 and drops the six bytes behind it.
  seekTo(m, h, 0, 4);
  EXPECT_EQ(m.write(h, ""), 0);
  m.close(h);
  EXPECT_EQ(m.hostRead("cut.txt"), "0123");
}

TEST(DosFiles, FailuresComeBackAsDosErrors) {
  DosMachine m;
  m.hostMkdir("dir");
  m.hostWrite("locked.txt", "keep");
  m.hostWrite("plain.txt", "text");
  std::filesystem::permissions(m.hostPath("locked.txt"), std::filesystem::perms::owner_read);
  int reading = m.open("PLAIN.TXT", 0);
  ASSERT_GE(reading, 0);

  // The calls run while the table is filled, from top to bottom, and the loop afterwards only
  // compares. The read-only permission and the open handle therefore have to be in place before
  // it. Codes that come back positive are negated to fit the column.
  struct Case {
    const char* what;
    int result;
    int expected;
  } cases[] = {
      {"open a missing file", m.open("MISSING.TXT"), -doserr::fileNotFound},
      {"open in a missing directory", m.open("NODIR\\FILE.TXT"), -doserr::pathNotFound},
      {"open on another drive", m.open("A:\\FILE.TXT"), -doserr::pathNotFound},
      {"open with access mode 3", m.open("PLAIN.TXT", 3), -doserr::invalidAccess},
      {"open a directory", m.open("DIR"), -doserr::accessDenied},
      {"open read-only for writing", m.open("LOCKED.TXT", 1), -doserr::accessDenied},
      {"create over a read-only file", m.create("LOCKED.TXT"), -doserr::accessDenied},
      {"create over a directory", m.create("DIR"), -doserr::accessDenied},
      {"create in a missing directory", m.create("NODIR\\NEW.TXT"), -doserr::pathNotFound},
      {"create new over a file", DosMachine::handleOf(m.callNamed(0x5B00, "PLAIN.TXT")),
       -doserr::fileExists},
      {"write to a handle opened for reading", m.write(reading, "x"), -doserr::accessDenied},
      {"write to a handle never opened", m.write(17, "x"), -doserr::invalidHandle},
      {"close a handle never opened", -int(m.close(19)), -doserr::invalidHandle},
      {"close an impossible handle", -int(m.close(300)), -doserr::invalidHandle},
      {"delete a read-only file", -int(DosMachine::errorOf(m.callNamed(0x4100, "LOCKED.TXT"))),
       -doserr::accessDenied},
      {"delete a missing file", -int(DosMachine::errorOf(m.callNamed(0x4100, "GONE.TXT"))),
       -doserr::fileNotFound},
      {"delete a directory", -int(DosMachine::errorOf(m.callNamed(0x4100, "DIR"))),
       -doserr::accessDenied},
      {"seek with AL 3", int(seekTo(m, reading, 3, 0)), -doserr::invalidFunction},
  };
  for (const Case& c : cases) EXPECT_EQ(c.result, c.expected) << c.what;

  uint16_t error = 0;
  EXPECT_EQ(m.read(18, 4, &error), "");
  EXPECT_EQ(error, doserr::invalidHandle);
  // The refused create must leave the text alone, not empty the file before it fails.
  EXPECT_EQ(m.hostRead("locked.txt"), "keep");
}

TEST(DosFiles, RenameMovesAndDeleteRemoves) {
  DosMachine m;
  m.hostMkdir("Sub");
  m.hostWrite("a.txt", "a");
  m.hostWrite("taken.txt", "t");
  auto rename = [&](const std::string& from, const std::string& to) {
    m.putText(DosMachine::secondNameOffset, to);
    Regs r;
    r.ax = 0x5600, r.ds = DosMachine::scratch, r.dx = DosMachine::nameOffset;
    r.es = DosMachine::scratch, r.di = DosMachine::secondNameOffset;
    m.putText(DosMachine::nameOffset, from);
    return DosMachine::errorOf(m.call(r));
  };
  EXPECT_EQ(rename("A.TXT", "SUB\\Moved.TXT"), 0);
  EXPECT_FALSE(m.hostExists("a.txt"));
  EXPECT_EQ(m.hostRead("Sub/moved.txt"), "a");
  // A POSIX rename would replace taken.txt, so an existing target has to be noticed before the
  // host is asked to rename.
  EXPECT_EQ(rename("SUB\\MOVED.TXT", "TAKEN.TXT"), doserr::accessDenied);
  EXPECT_EQ(rename("NOTHERE.TXT", "X.TXT"), doserr::fileNotFound);
  EXPECT_EQ(rename("TAKEN.TXT", "NODIR\\X.TXT"), doserr::pathNotFound);

  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x4100, "sub\\moved.txt")), 0);
  EXPECT_FALSE(m.hostExists("Sub/moved.txt"));
}

uint16_t renameFile(DosMachine& m, const std::string& from, const std::string& to) {
  m.putText(DosMachine::secondNameOffset, to);
  Regs r;
  r.ax = 0x5600, r.ds = DosMachine::scratch, r.dx = DosMachine::nameOffset;
  r.es = DosMachine::scratch, r.di = DosMachine::secondNameOffset;
  m.putText(DosMachine::nameOffset, from);
  return DosMachine::errorOf(m.call(r));
}

uint16_t createWith(DosMachine& m, const std::string& name, const std::string& text) {
  int h = m.create(name);
  if (h < 0) return uint16_t(-h);
  m.write(h, text);
  return m.close(h);
}

TEST(DosFiles, CaseTwinsAreNeverTakenForEachOther) {
  DosMachine m;
  // DOS can't tell these two names apart, so the one in capitals goes by X.HLS and the other by
  // X~1.HLS. Each call below may touch only the file its DOS name stands for.
  m.hostWrite("X.HLS", "upper");
  m.hostWrite("x.hls", "lower");
  // A save of X.HLS that moves the old file aside and the new one into place.
  ASSERT_EQ(createWith(m, "X.$$$", "new"), 0);
  ASSERT_EQ(renameFile(m, "X.HLS", "X.$$1"), 0);
  // X.HLS is free here although x.hls is still on the host. If the twin took over the name once
  // its owner moved away, this rename would be refused.
  ASSERT_EQ(renameFile(m, "X.$$$", "X.HLS"), 0);
  ASSERT_EQ(renameFile(m, "X.$$1", "X.BAK"), 0);
  // The new file gets its host name in capitals because x.hls is taken, while X.BAK has no twin
  // and is lowered as usual.
  EXPECT_EQ(m.hostRead("X.HLS"), "new");
  EXPECT_EQ(m.hostRead("x.hls"), "lower");
  EXPECT_EQ(m.hostRead("x.bak"), "upper");

  // The twin under its short name: read, replaced, deleted.
  int h = m.open("X~1.HLS");
  ASSERT_GE(h, 0);
  EXPECT_EQ(m.read(h, 100), "lower");
  m.close(h);
  ASSERT_EQ(DosMachine::errorOf(m.callNamed(0x4100, "X~1.HLS")), 0);
  EXPECT_FALSE(m.hostExists("x.hls"));
  ASSERT_EQ(createWith(m, "x~1.hls", "again"), 0);
  EXPECT_EQ(m.hostRead("x.hls"), "again");  // made again under its own host name
  EXPECT_EQ(m.hostRead("X.HLS"), "new");

  // A help file replaced by deleting it and renaming the new one in.
  m.hostWrite("SOLAR.HLP", "old upper");
  m.hostWrite("solar.hlp", "old lower");
  ASSERT_EQ(createWith(m, "SOLAR.$$$", "compiled"), 0);
  ASSERT_EQ(DosMachine::errorOf(m.callNamed(0x4100, "SOLAR.HLP")), 0);
  ASSERT_EQ(renameFile(m, "SOLAR.$$$", "SOLAR.HLP"), 0);
  EXPECT_EQ(m.hostRead("SOLAR.HLP"), "compiled");
  EXPECT_EQ(m.hostRead("solar.hlp"), "old lower");
  // A rename onto the twin's DOS name finds it taken.
  EXPECT_EQ(renameFile(m, "SOLAR.HLP", "SOLAR~1.HLP"), doserr::accessDenied);
}

TEST(DosFiles, NamesDosCannotHoldOpenRenameAndDeleteThroughShortNames) {
  DosMachine m;
  m.hostWrite("with space.hls", "spaced");
  m.hostWrite("averyverylongname.hls", "long");
  // A short name takes the first six characters DOS can hold, in capitals, and adds ~1: without
  // its blank, with space.hls starts WITHSP and gives WITHSP~1.HLS.
  int h = m.open("WITHSP~1.HLS");
  ASSERT_GE(h, 0);
  EXPECT_EQ(m.read(h, 100), "spaced");
  m.close(h);
  EXPECT_EQ(renameFile(m, "AVERYV~1.HLS", "SHORT.HLS"), 0);
  EXPECT_EQ(m.hostRead("short.hls"), "long");
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x4100, "withsp~1.hls")), 0);
  EXPECT_FALSE(m.hostExists("with space.hls"));
}

TEST(DosFiles, AttributesComeFromTheHost) {
  DosMachine m;
  m.hostMkdir("dir");
  m.hostWrite("file.txt", "12345");
  auto getAttributes = [&](const std::string& name) {
    Regs r = m.callNamed(0x4300, name);
    return r.carry() ? -int(r.ax) : int(r.cx);
  };
  EXPECT_EQ(getAttributes("DIR"), 0x10);
  EXPECT_EQ(getAttributes("FILE.TXT"), 0x00);
  EXPECT_EQ(getAttributes("NONE.TXT"), -doserr::fileNotFound);

  // Attribute bit 0 is read-only. Setting it takes the write permission from the host file, and
  // the call with 0 gives it back.
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x4301, "FILE.TXT", 0x01)), 0);
  EXPECT_FALSE(hostWritable(m.hostPath("file.txt")));
  EXPECT_EQ(getAttributes("FILE.TXT"), 0x01);
  EXPECT_EQ(m.open("FILE.TXT", 2), -doserr::accessDenied);
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x4301, "FILE.TXT", 0x00)), 0);
  EXPECT_TRUE(hostWritable(m.hostPath("file.txt")));
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x4301, "FILE.TXT", 0x10)), doserr::accessDenied);

  // The size, as a program measures it.
  int h = m.open("FILE.TXT");
  EXPECT_EQ(seekTo(m, h, 2, 0), 5);
}

TEST(DosFiles, HandlesRunOutWithTooManyFiles) {
  DosMachine m;
  m.hostWrite("f.txt", "");
  std::vector<int> handles;
  for (int i = 0; i < 40; ++i) {
    int h = m.open("F.TXT");
    if (h < 0) {
      EXPECT_EQ(h, -doserr::tooManyFiles);
      break;
    }
    handles.push_back(h);
  }
  EXPECT_EQ(handles.size(), 15u);  // 20 handles, 5 standard ones
  // The table is full now, so the next open succeeds only because this close gives its entry back.
  ASSERT_EQ(m.close(handles[3]), 0);
  EXPECT_EQ(m.open("F.TXT"), handles[3]);  // the lowest free handle
}

TEST(DosFiles, DuplicatedHandlesShareThePosition) {
  DosMachine m;
  m.hostWrite("d.txt", "abcdef");
  int h = m.open("D.TXT");
  Regs dup = m.call(0x4500, uint16_t(h));
  ASSERT_FALSE(dup.carry());
  EXPECT_EQ(m.read(h, 2), "ab");
  EXPECT_EQ(m.read(dup.ax, 2), "cd");
  // The close takes away one of two references to the open file. The other keeps the file and its
  // position, 4, so it reads on with ef.
  m.close(h);
  EXPECT_EQ(m.read(dup.ax, 2), "ef");
}

TEST(DosFiles, FileTimesAreTheHostModificationTimes) {
  DosMachine m;
  m.hostWrite("t.txt", "x");
  int h = m.open("T.TXT", 2);
  // 1994-06-15 13:45:30 as DOS packs it.
  uint16_t date = uint16_t(((1994 - 1980) << 9) | (6 << 5) | 15);
  // Seconds are stored in twos, so 30 becomes 15 and an odd second couldn't come back equal. The
  // whole word is 6DAFh.
  uint16_t time = uint16_t((13 << 11) | (45 << 5) | (30 / 2));
  ASSERT_EQ(DosMachine::errorOf(m.call(0x5701, uint16_t(h), time, date)), 0);
  Regs r = m.call(0x5700, uint16_t(h));
  EXPECT_FALSE(r.carry());
  EXPECT_EQ(r.cx, time);
  EXPECT_EQ(r.dx, date);
}

// Records what reaches int 17h and passes it on.
struct PrinterTap {
  // The old vector is saved before it is replaced, so that the handler can pass calls on to it.
  // The handler holds a pointer to this object, which must therefore live as long as int 17h may
  // be called.
  explicit PrinterTap(Pc& pc) : pc(pc), bios(pc.vector(0x17)) {
    pc.setVector(0x17, pc.addHandler([this](Regs& r) {
      // Function 00h prints the character in AL; calls of other functions are passed on
      // unrecorded.
      if (r.ah() == 0x00) printed.push_back(char(r.al()));
      this->pc.callFar(bios, r);
    }));
  }
  Pc& pc;
  FarPtr bios;
  std::string printed;
};

TEST(DosFiles, PrinterOutputGoesThroughInt17) {
  DosMachine m;
  PrinterTap tap(m.pc());
  m.call(0x0500, 0, 0, 'A');       // function 05h
  EXPECT_EQ(m.write(4, "BC"), 2);  // the standard printer handle
  int prn = m.open("PRN", 1);
  ASSERT_GE(prn, 5);
  EXPECT_EQ(m.write(prn, "D"), 1);
  int lpt = m.open("c:\\lpt1", 1);
  EXPECT_EQ(m.write(lpt, "E"), 1);
  EXPECT_EQ(tap.printed, "ABCDE");
}

TEST(DosFiles, DeviceNamesOpenDevicesNotFiles) {
  DosMachine m;
  int nul = m.open("NUL", 2);
  ASSERT_GE(nul, 0);
  EXPECT_EQ(m.write(nul, "gone"), 4);
  EXPECT_EQ(m.read(nul, 10), "");
  int nulInDir = m.create("C:\\NUL.TXT");
  EXPECT_GE(nulInDir, 0);
  EXPECT_FALSE(m.hostExists("nul.txt"));
  EXPECT_FALSE(m.hostExists("nul"));
}

TEST(DosFiles, CommandComExistsForReadingOnly) {
  DosMachine m;
  int h = m.open("C:\\COMMAND.COM");
  ASSERT_GE(h, 0);
  EXPECT_EQ(m.read(h, 16), "");
  m.close(h);
  EXPECT_GE(m.open("command.com"), 0);
  EXPECT_EQ(m.open("C:\\COMMAND.COM", 1), -doserr::accessDenied);
  EXPECT_EQ(m.create("C:\\COMMAND.COM"), -doserr::accessDenied);
  EXPECT_EQ(DosMachine::errorOf(m.callNamed(0x4100, "C:\\COMMAND.COM")), doserr::accessDenied);
  EXPECT_FALSE(m.hostExists("command.com"));
  m.hostMkdir("sub");
  // DOS supplies COMMAND.COM in the root only; in a directory it is a file like others, and this
  // one is missing.
  EXPECT_EQ(m.open("C:\\SUB\\COMMAND.COM"), -doserr::fileNotFound);
}

}  // namespace
}  // namespace pc
