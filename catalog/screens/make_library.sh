#!/bin/sh
# Makes one of catalog's screen libraries from the screens' text and maps in
# this folder, with the colours of one legend:
#   sh make_library.sh SQZ LEGEND OUT.LIB WORK_DIR
# Each map here is the body of an attribute map; the legend goes before it.
set -e
sqz=$1
legend=$2
library=$3
work=$4
here=$(cd "$(dirname "$0")" && pwd)
bar=$(sed -n 's/^# bar=//p' "$legend")
mkdir -p "$work"

screen() {
  name=$1
  shift
  { cat "$legend"; echo '---'; cat "$here/$name.map"; } > "$work/$name.map"
  "$sqz" make --text "$here/$name.txt" --attrs "$work/$name.map" "$work/$name.sqz" "$@" \
    2> "$work/$name.log" || { cat "$work/$name.log" >&2; exit 1; }
}

screen mainmenu --window 2,1,24,80 --colour 01 --bar "$bar" --menu 8,27,16,54
screen browse
screen form
screen help
screen printbar --window 10,16,14,65 --bar "$bar" --menu 12,17,12,64
screen message --window 9,10,15,71
"$sqz" pack "$library" MAINMENU="$work/mainmenu.sqz" BROWSE="$work/browse.sqz" \
  FORM="$work/form.sqz" HELP="$work/help.sqz" PRINTBAR="$work/printbar.sqz" \
  MESSAGE="$work/message.sqz" > /dev/null
