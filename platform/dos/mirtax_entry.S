// The loader's interrupt entry, the address its hooked vector holds. It opens
// with the bytes the loader's channel writes there: a short jump over the
// length-prefixed "MIRTAX", landing on a compare whose immediate is the
// lead-in character. Then it saves the caller's registers in a register
// record (the layout of pc::Regs) on the loader's own stack, loads the
// loader's data segment and calls dosVectorEntry(&record), which runs the
// channel's filter; the filter passes a call on with pushf and a far call
// (dosCallFar) or returns at once. Back here, the record's registers and
// flags go to the caller.
//
// The stack: an entry on a stack of the loader's segment (its own output, or a
// start-up call) goes on below the caller's stack pointer; an entry from
// another stack starts below the point where a command waits in a call out
// (a DOS call that writes to the screen), or else below the top of the
// loader's stack.
// Every start keeps kEntryReserve bytes free above it: the channel copies the
// caller's registers and stack words there, and a service called by the
// loader may have pushed its own words there before changing stacks.
  .code16
  .section .text.mirtax_entry, "ax"

#include "register_record.inc"
  .set ENTRY_RESERVE, 320

  .globl mirtaxVectorEntry
mirtaxVectorEntry:
  .byte 0xEB, 0x07, 0x06
  .ascii "MIRTAX"
  .byte 0x3C, 0xFF             // cmp al, FFh: the lead-in character
  // A caller that chains with pushf and a far call may come with interrupts
  // on; the switch below uses words in the code segment.
  cli
  pushw %ax
  pushw %bx
  movw %ss, %ax
  movw %cs, %bx
  cmpw %ax, %bx
  jne 1f
  movw %sp, %bx
  addw $4 + 6, %bx             // the caller's stack pointer before the int
  jmp 3f
1:
  movw %cs:dosOutgoingSp, %bx
  cmpw $mirtaxStack + ENTRY_RESERVE + 512, %bx
  jb 2f
  cmpw $mirtaxStackTop, %bx
  jbe 3f
2:
  movw $mirtaxStackTop, %bx
3:
  subw $ENTRY_RESERVE, %bx
  movw %ss, %cs:caller_ss
  movw %sp, %cs:caller_sp       // at the caller's BX, AX, IP, CS, flags
  movw %cs, %ax
  movw %ax, %ss
  movw %bx, %sp
  subw $RECORD_BYTES, %sp
  movw %sp, %bx
  movw %cx, %ss:R_CX(%bx)
  movw %dx, %ss:R_DX(%bx)
  movw %bp, %ss:R_BP(%bx)
  movw %si, %ss:R_SI(%bx)
  movw %di, %ss:R_DI(%bx)
  movw %ds, %ss:R_DS(%bx)
  movw %es, %ss:R_ES(%bx)
  movw %cs:caller_ss, %ds
  movw %cs:caller_sp, %si
  movw (%si), %ax
  movw %ax, %ss:R_BX(%bx)
  movw 2(%si), %ax
  movw %ax, %ss:R_AX(%bx)
  movw 6(%si), %ax
  movw %ax, %ss:R_CS(%bx)
  movw 8(%si), %ax
  movw %ax, %ss:R_FLAGS(%bx)
  movw %ds, %ss:R_SS(%bx)
  leaw 10(%si), %ax
  movw %ax, %ss:R_SP(%bx)
  pushw %ds                     // where the caller's frame lies
  pushw %si
  pushw %cs:dosEntryFrame
  movw %sp, %cs:dosEntryFrame
  movw %cs, %ax
  movw %ax, %ds
  movw %ax, %es
  movzwl %sp, %esp
  movzwl %bx, %ebx
  cld
  // The filter runs with interrupts as the caller had them.
  pushw %ss:R_FLAGS(%bx)
  popfw
  cld
  pushl %ebx
  calll dosVectorEntry
  popl %ebx

entry_return:
  cli
  popw %cs:dosEntryFrame
  popw %si
  popw %ds
  movw %sp, %bx
  movw %ss:R_FLAGS(%bx), %ax
  movw %ax, 8(%si)
  movw %ss:R_AX(%bx), %ax
  movw %ax, 2(%si)
  movw %ss:R_BX(%bx), %ax
  movw %ax, (%si)
  movw %ss:R_CX(%bx), %cx
  movw %ss:R_DX(%bx), %dx
  movw %ss:R_BP(%bx), %bp
  movw %ss:R_DI(%bx), %di
  movw %ss:R_ES(%bx), %es
  movw %ss:R_SI(%bx), %ax
  movw %ax, %cs:caller_si
  movw %ss:R_DS(%bx), %ax
  movw %ax, %cs:caller_ds
  movw %ds, %ax
  movw %ax, %ss
  movw %si, %sp
  movw %cs:caller_si, %si
  movw %cs:caller_ds, %ds
  popw %bx
  popw %ax
  iretw

  .globl dosAbandonEntry
dosAbandonEntry:
  cli
  movw %cs, %ax
  movw %ax, %ss
  movw %cs:dosEntryFrame, %sp
  jmp entry_return

  // The loader's own stack, for its commands.
  .section .bss.mirtax_stack, "aw", @nobits
  .globl mirtaxStack, mirtaxStackTop
mirtaxStack:
  .skip 3584
mirtaxStackTop:

  // Start-up and child mode run on a stack of their own, behind the resident
  // part (mirtax.ld), so that a child's commands find the loader's stack free.
  .section .mirtax_start_stack, "aw", @nobits
  .globl dosStartStack
  .skip 4096
dosStartStack:

  .section .data.mirtax_entry, "aw"
  .globl dosEntryFrame
dosEntryFrame:
  .word 0
caller_ss:
  .word 0
caller_sp:
  .word 0
caller_si:
  .word 0
caller_ds:
  .word 0
