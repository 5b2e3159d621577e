/* Reads the screen loader's result area from the PC's memory, which the PC
   shares with the programs it runs (PCHOST_MEMORY), and shows how to hand the
   loader an image held in this program's own block of PC memory
   (PCHOST_SEGMENT) for its "FROM" command.

     result_area                 prints the result area
     result_area send COMMAND    sends COMMAND, waits for it, prints the area
     result_area from            draws a small image from this program's block

   Build it with any C compiler: cc -o result_area result_area.c */
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <termios.h>
#include <unistd.h>

#define PC_MEMORY_BYTES 0x100000
#define RESULT_AREA 0x4F0 /* 0040h:00F0h */
#define IMAGE_OFFSET 0x100 /* the block is ours above offset 100h */

static unsigned char *map_pc_memory(void) {
  const char *path = getenv("PCHOST_MEMORY");
  if (!path) {
    fprintf(stderr, "PCHOST_MEMORY is not set: not running on the PC\n");
    exit(2);
  }
  int fd = open(path, O_RDWR);
  if (fd < 0) {
    perror(path);
    exit(2);
  }
  void *memory = mmap(NULL, PC_MEMORY_BYTES, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  close(fd);
  if (memory == MAP_FAILED) {
    perror("mmap");
    exit(2);
  }
  return memory;
}

static void send_command(const char *text) {
  printf("\377\377%s/", text);
  fflush(stdout);
}

/* The device status report is answered once everything written before it
   has been processed: by then the loader has run those commands. */
static void wait_for_loader(void) {
  struct termios saved, quiet;
  int terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    quiet = saved;
    quiet.c_lflag &= ~(ICANON | ECHO);
    quiet.c_cc[VMIN] = 1;
    quiet.c_cc[VTIME] = 0;
    tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
  }
  printf("\033[6n");
  fflush(stdout);
  char c = 0;
  while (read(STDIN_FILENO, &c, 1) == 1 && c != 'R') {
  }
  if (terminal) tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

static void print_result_area(const unsigned char *memory) {
  const unsigned char *area = memory + RESULT_AREA;
  unsigned length = area[1] <= 14 ? area[1] : 14;
  printf("result number %u, text \"%.*s\"\n", area[0], (int)length, (const char *)area + 2);
}

/* A windowed image of one row (row 12, columns 31-50), cells of character and
   attribute, no menu. */
static size_t make_image(unsigned char *at) {
  static const char text[] = "An image of my own. ";
  const unsigned char header[12] = {0x53, 0x03, 12, 31, 12, 50, 0, 0, 0x29, 0, 0, 0};
  memcpy(at, header, sizeof header);
  size_t n = sizeof header;
  for (size_t i = 0; i < 20; ++i) {
    at[n++] = (unsigned char)text[i];
    at[n++] = 0x1E; /* yellow on blue */
  }
  return n;
}

int main(int argc, char **argv) {
  unsigned char *memory = map_pc_memory();
  if (argc >= 3 && strcmp(argv[1], "send") == 0) {
    send_command(argv[2]);
    wait_for_loader();
  } else if (argc >= 2 && strcmp(argv[1], "from") == 0) {
    const char *segment_text = getenv("PCHOST_SEGMENT");
    if (!segment_text) {
      fprintf(stderr, "PCHOST_SEGMENT is not set\n");
      return 2;
    }
    unsigned long segment = strtoul(segment_text, NULL, 16);
    make_image(memory + segment * 16 + IMAGE_OFFSET);
    char command[32];
    snprintf(command, sizeof command, "FROM $%04lX,%d", segment, IMAGE_OFFSET);
    send_command(command);
    wait_for_loader();
  }
  print_result_area(memory);
  return 0;
}
