// Start of an ordinary DOS .COM program built with the 16-bit compiler: DOS
// has set CS=DS=ES=SS to the program segment and SP to its top. Clears .bss,
// runs the static constructors, calls dosMain() and ends with its result as
// the exit code (int 21h, 4Ch).
  .code16gcc
  .section .text.start, "ax"
  .globl _start
  .weak dosStartStack
_start:
  // The 32-bit code addresses the stack through ESP: its upper half must be 0.
  movzwl %sp, %esp
  cld
  movw $__bss_start, %di
  movw $__bss_end, %cx
  subw %di, %cx
  xorb %al, %al
  rep stosb
  // A program that names its own stack (dosStartStack, in the kept part of
  // its memory) runs on it; the weak reference is 0 otherwise.
  movw $dosStartStack, %ax
  testw %ax, %ax
  jz 3f
  movw %ax, %sp
  movzwl %sp, %esp
3:
  movl $__init_array_start, %esi
1:
  cmpl $__init_array_end, %esi
  jae 2f
  pushl %esi
  calll *(%esi)
  popl %esi
  addl $4, %esi
  jmp 1b
2:
  calll dosMain
  movb $0x4c, %ah
  int $0x21
