#!/bin/sh
# A shell script that talks to the screen loader mirtax while it runs under
# it, resident or in child mode:
#   mirtax '/C="sh talk.sh FRUIT"'
# Commands go out on standard output as FFh FFh, the command text and "/".
# Asking the terminal for the cursor position (ESC [6n) and reading the
# answer tells when everything written before has run. A menu's choice comes
# back as typed keys, which `read` receives. The result area is read from the
# PC's memory, which the PC shares with its children (PCHOST_MEMORY).

screen=${1:-FRUIT}

command() {
  printf '\377\377%s/' "$1"
}

# Waits until the loader has run every command written so far.
settled() {
  saved=$(stty -g)
  stty -echo -icanon min 1 time 0
  printf '\033[6n'
  while :; do
    c=$(dd bs=1 count=1 2>/dev/null)
    [ "$c" = R ] && break
  done
  stty "$saved"
}

# The result string: result area byte 1 holds its length, the text follows.
# The area is at 0040h:00F0h, byte 1264 of the PC's memory.
result() {
  length=$(od -An -tu1 -j 1265 -N 1 "$PCHOST_MEMORY" | tr -d ' ')
  dd if="$PCHOST_MEMORY" bs=1 skip=1266 count="$length" 2>/dev/null
}

command "ARE YOU THERE"
settled
if [ "$(result)" != "MIRTAX3.6g" ]; then
  echo "The screen loader is not there."
  exit 1
fi
echo "The screen loader is there."

# The screen's menu runs inside the write; its choice is typed as keys, which
# the terminal would echo onto the screen. Echo goes off before the menu is
# shown and comes back after the read, or when the script is interrupted.
terminal=$(stty -g)
trap 'stty "$terminal"' EXIT
trap 'exit 130' INT TERM HUP
stty -echo
command "$screen"
read -r choice
stty "$terminal"
command "CLEAR 0,0,24,79,0"
settled
printf '\033[1;1H'
echo "Chosen: $choice"
