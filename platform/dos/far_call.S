// Calls out of the compiled 16-bit code with a register record (the layout of
// pc::Regs: AX BX CX DX BP SI DI DS ES SS SP CS FLAGS, a word each): an
// interrupt by number with the int instruction, or a far call to a handler as
// an interrupt (flags pushed first). The compiled code calls with calll and
// 32-bit arguments; it keeps DS = ES = SS = CS, which holds again on return.
  .code16
  .section .text.dos_far_call, "ax"

#include "register_record.inc"

// The number or target is kept in the code segment until the call: with
// interrupts off, so that no interrupt handler that calls out itself can
// change it in between. The caller's interrupt flag comes back on return.
  .globl dosInterrupt
dosInterrupt:
  movl 4(%esp), %eax
  pushfw
  cli
  movb %al, %cs:interrupt_number
  movb $0, %cs:call_kind
  jmp call_out

  .globl dosCallFar
dosCallFar:
  movl 4(%esp), %eax
  pushfw
  cli
  movl %eax, %cs:far_target
  movb $1, %cs:call_kind
  // fall through

call_out:
  pushl %ebp
  pushl %ebx
  pushl %esi
  pushl %edi
  movl 26(%esp), %ebx           // the record (4 pushes, flags, return, first argument)
  pushw %bx
  // An interrupt entry from a foreign stack while this call is out builds
  // its frame below here (the previous value comes back on return).
  pushw %cs:dosOutgoingSp
  movw %sp, %cs:dosOutgoingSp
  movw %bx, %si
  cmpb $0, %cs:call_kind
  je 1f
  pushw R_FLAGS(%si)            // the frame an iret of the handler takes
1:
  movw R_AX(%si), %ax
  movw R_BX(%si), %bx
  movw R_CX(%si), %cx
  movw R_DX(%si), %dx
  movw R_BP(%si), %bp
  movw R_DI(%si), %di
  movw R_ES(%si), %es
  pushw R_DS(%si)
  movw R_SI(%si), %si
  popw %ds
  cmpb $0, %cs:call_kind
  je 2f
  lcallw *%cs:far_target
  jmp 3f
2:
  // The number is written into the instruction; the jump above flushes the
  // prefetched copy.
  .byte 0xCD
interrupt_number:
  .byte 0
3:
  pushfw
  pushw %ds
  pushw %si
  movw %cs:dosOutgoingSp, %si
  movw %ss:2(%si), %si          // the record
  pushw %cs
  popw %ds
  movw %ax, R_AX(%si)
  movw %bx, R_BX(%si)
  movw %cx, R_CX(%si)
  movw %dx, R_DX(%si)
  movw %bp, R_BP(%si)
  movw %di, R_DI(%si)
  movw %es, R_ES(%si)
  popw R_SI(%si)
  popw R_DS(%si)
  popw R_FLAGS(%si)
  pushw %cs
  popw %es
  cld
  popw %cs:dosOutgoingSp
  popw %bx
  popl %edi
  popl %esi
  popl %ebx
  popl %ebp
  popfw
  retl

  .section .data.dos_far_call, "aw"
  .globl dosOutgoingSp
dosOutgoingSp:
  .word 0
far_target:
  .long 0
call_kind:
  .byte 0
