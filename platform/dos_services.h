// The int 21h functions, one procedure each, as the dispatch table in dos.cpp
// calls them with the caller's registers.
#pragma once
#include "platform/dos_state.h"

namespace pc::dosfn {

using Service = void (*)(DosState&, Regs&);

// Character input and output (dos_console_io.cpp).
void readCharEcho(DosState& s, Regs& r);    // 01h
void writeChar(DosState& s, Regs& r);       // 02h
void printChar(DosState& s, Regs& r);       // 05h
void directConsole(DosState& s, Regs& r);   // 06h
void readCharRaw(DosState& s, Regs& r);     // 07h
void readCharNoEcho(DosState& s, Regs& r);  // 08h
void writeString(DosState& s, Regs& r);     // 09h
void bufferedInput(DosState& s, Regs& r);   // 0Ah
void inputStatus(DosState& s, Regs& r);     // 0Bh
void flushAndRead(DosState& s, Regs& r);    // 0Ch

// Drive, directory, clock, vectors, version (dos_system.cpp).
void selectDrive(DosState& s, Regs& r);       // 0Eh
void currentDrive(DosState& s, Regs& r);      // 19h
void setDta(DosState& s, Regs& r);            // 1Ah
void setVector(DosState& s, Regs& r);         // 25h
void parseFileName(DosState& s, Regs& r);     // 29h
void getDate(DosState& s, Regs& r);           // 2Ah
void getTime(DosState& s, Regs& r);           // 2Ch
void getDta(DosState& s, Regs& r);            // 2Fh
void version(DosState& s, Regs& r);           // 30h
void breakFlag(DosState& s, Regs& r);         // 33h
void getVector(DosState& s, Regs& r);         // 35h
void makeDirectory(DosState& s, Regs& r);     // 39h
void removeDirectory(DosState& s, Regs& r);   // 3Ah
void changeDirectory(DosState& s, Regs& r);   // 3Bh
void currentDirectory(DosState& s, Regs& r);  // 47h

// Files by handle (dos_files.cpp).
void create(DosState& s, Regs& r);          // 3Ch
void open(DosState& s, Regs& r);            // 3Dh
void close(DosState& s, Regs& r);           // 3Eh
void read(DosState& s, Regs& r);            // 3Fh
void write(DosState& s, Regs& r);           // 40h
void remove(DosState& s, Regs& r);          // 41h
void seek(DosState& s, Regs& r);            // 42h
void attributes(DosState& s, Regs& r);      // 43h
void duplicate(DosState& s, Regs& r);       // 45h
void forceDuplicate(DosState& s, Regs& r);  // 46h
void rename(DosState& s, Regs& r);          // 5600h
void fileTime(DosState& s, Regs& r);        // 57h
void createNew(DosState& s, Regs& r);       // 5Bh

// Rename with its replacing and second-name forms (56h), commit (68h)
// (dos_replace.cpp).
void renameFunctions(DosState& s, Regs& r);  // 56h
void commit(DosState& s, Regs& r);           // 68h

// Searches (dos_find.cpp).
void findFirst(DosState& s, Regs& r);  // 4Eh
void findNext(DosState& s, Regs& r);   // 4Fh

// Memory blocks (dos_memory_services.cpp).
void allocate(DosState& s, Regs& r);  // 48h
void release(DosState& s, Regs& r);   // 49h
void resize(DosState& s, Regs& r);    // 4Ah

// Processes (dos_process.cpp, dos_exec.cpp).
void terminate(DosState& s, Regs& r);     // 00h
void keepResident(DosState& s, Regs& r);  // 31h
void exec(DosState& s, Regs& r);          // 4Bh
void exit(DosState& s, Regs& r);          // 4Ch
void exitCode(DosState& s, Regs& r);      // 4Dh
void setPsp(DosState& s, Regs& r);        // 50h
void getPsp(DosState& s, Regs& r);        // 51h, 62h

}  // namespace pc::dosfn
