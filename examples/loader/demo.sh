#!/bin/sh
# The demo screens of DEMO.LIB, run under the screen loader from this folder:
#   cd examples/loader && ../../build/mirtax '/C="sh demo.sh"'
# (or started here while mirtax is resident). A full-screen menu offers a bar
# menu of colours and a page that scrolls in from below; the choices come back
# as typed keys, which `read` receives.

# A command for the loader: FFh FFh, the text and "/", on standard output.
command() {
  printf '\377\377%s/' "$1"
}

# Returns once the loader has run everything written so far: the terminal
# answers a cursor position request (ESC [6n) only after what came before it.
settled() {
  printf '\033[6n'
  while c=$(dd bs=1 count=1 2>/dev/null) && [ -n "$c" ] && [ "$c" != R ]; do :; done
}

# Shows what was chosen in a coloured band across the menu's help area and
# waits for Enter. The band is cleared by the loader; the text is ANSI output.
band() {
  command "CLEAR 19,9,21,70,$1"
  settled
  printf '\033[21;13H\033[0;97;4%sm%s was chosen. Press Enter.\033[0m' "$2" "$3"
  read -r enter
}

# No echo of the typed choices onto the screen; no line editing, so that the
# cursor position answer, which ends in no line end, can be read. The
# terminal's settings come back when the script ends, interrupted or not.
terminal=$(stty -g)
trap 'stty "$terminal"' EXIT
trap 'exit 130' INT TERM HUP
stty -echo -icanon min 1 time 0

command "SET LIBRARY TO DEMO.LIB"
command "SET MENU ESCAPE ON"
command "FILL PAGE 1 PAGE"
item=1
chosen=""
while :; do
  command "SET MENU TO N"
  command "MAINMENU WITH $item"
  read -r choice
  case "$choice" in
    01)
      item=1
      # Word mode: the bar menu's answer is the word under the bar.
      command "SET MENU TO W"
      command "BARMENU"
      read -r word
      # CLEAR takes PC colours; the band's text takes ANSI ones.
      case "$word" in
        RED) band 4 1 Red ;;
        GREEN) band 2 2 Green ;;
        BLUE) band 1 4 Blue ;;
        CYAN) band 3 6 Cyan ;;
      esac
      [ "$word" = BACK ] || [ "$word" = 0 ] || chosen=$word
      ;;
    02)
      item=2
      command "DISPLAY PAGE 1 U"
      settled
      read -r enter
      ;;
    *)
      break
      ;;
  esac
done

command "SET MENU TO N"
command "SET LIBRARY TO"
command "CLEAR 0,0,24,79,0"
settled
printf '\033[1;1H\033[0mDemo ended (last colour: %s).\n' "${chosen:-none}"
