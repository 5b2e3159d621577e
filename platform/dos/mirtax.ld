/* MIRTAX.COM: laid out like platform/dos/com.ld, with the code and data that
   only start-up and child mode use moved behind .bss, so that going resident
   gives them back (__resident_end marks the end of what stays). Template and
   inline functions (COMDAT copies, which the linker may take from any
   object) and the pieces of start-up that the resident removal runs stay
   with the resident code (the command-line reader has none). */
OUTPUT_FORMAT(binary)
ENTRY(_start)
SECTIONS {
  . = 0x100;
  .text : {
    *(.text.start)
    EXCLUDE_FILE(*loader_startup.cpp.o *loader_child.cpp.o *platform_command_line.cpp.o
                 *platform_dos_mirtax_main.cpp.o) *(.text .text.*)
    *loader_startup.cpp.o(.text._ZN6mirtax12removeLoaderEv .text._ZN6mirtax12_GLOBAL__N_13dos*
                          .text._ZN6mirtax12_GLOBAL__N_15video*)
    EXCLUDE_FILE(*platform_command_line.cpp.o) *(.text._ZNSt* .text._ZNKSt* .text._ZN2pc*
                                                   .text._ZNK2pc*)
  }
  .rodata : {
    EXCLUDE_FILE(*loader_startup.cpp.o *loader_child.cpp.o *platform_command_line.cpp.o
                 *platform_dos_mirtax_main.cpp.o) *(.rodata .rodata.*)
    EXCLUDE_FILE(*platform_command_line.cpp.o) *(.rodata._ZNSt* .rodata._ZNKSt* .rodata._ZN2pc*
                                                   .rodata._ZNK2pc*)
  }
  .init_array : {
    __init_array_start = .;
    KEEP(*(SORT_BY_INIT_PRIORITY(.init_array.*)))
    KEEP(*(.init_array))
    __init_array_end = .;
  }
  .data : {
    EXCLUDE_FILE(*loader_startup.cpp.o *loader_child.cpp.o *platform_command_line.cpp.o
                 *platform_dos_mirtax_main.cpp.o) *(.data .data.*)
  }
  .bss (NOLOAD) : {
    __bss_start = .;
    *(.bss .bss.*)
    *(COMMON)
    __bss_end = .;
  }
  . = ALIGN(16);
  __resident_end = .;
  .transient : {
    *(.text .text.*)
    *(.rodata .rodata.*)
    *(.data .data.*)
  }
  .start_stack (NOLOAD) : { *(.mirtax_start_data) KEEP(*(.mirtax_start_stack)) }
  __program_end = .;
  /DISCARD/ : { *(.eh_frame*) *(.comment) *(.note*) *(.fini_array*) *(.dtors*) }
}
