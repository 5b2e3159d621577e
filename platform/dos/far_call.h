// The assembly side of the DOS machine (far_call.S and the program's
// interrupt entry): calls out with a register record, and the stack the
// interrupt entry switches to.
#pragma once
#include <cstdint>

#include "platform/registers.h"

// The assembly routines take their arguments on the stack, whatever
// register convention the compiled code uses.
#define DOS_STACK_ARGS __attribute__((regparm(0)))

extern "C" {
// `int n` with the registers of `regs`; the results go back into it.
DOS_STACK_ARGS void dosInterrupt(uint32_t n, pc::Regs* regs);
// pushf and a far call to `packed` (segment in the high word).
DOS_STACK_ARGS void dosCallFar(uint32_t packed, pc::Regs* regs);

// While the program's code waits in a call out, the stack pointer below
// which an interrupt entry from a foreign stack may build its frame; 0 when
// no code of the program waits (the entry then starts at the stack's top).
extern uint16_t dosOutgoingSp;
// The frame of the interrupt entry call under way, 0 outside one.
extern uint16_t dosEntryFrame;
// Drops the interrupt entry call under way: back to its caller with the
// registers the handler has left in the record. Does not return.
[[noreturn]] DOS_STACK_ARGS void dosAbandonEntry();
// What the interrupt entry calls with the caller's registers.
DOS_STACK_ARGS void dosVectorEntry(pc::Regs* regs);
}
