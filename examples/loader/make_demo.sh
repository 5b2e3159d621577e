#!/bin/sh
# Makes the demo's screen images and DEMO.LIB from the ANSI art in this folder
# with the screen tool: sh make_demo.sh [path of sqz]
set -e
cd "$(dirname "$0")"
sqz=${1:-../../build/sqz}
"$sqz" make mainmenu.ans MAINMENU.SQZ --colour 01 --bar 71 --menu 8,27,12,54
"$sqz" make barmenu.ans BARMENU.SQZ --window 16,18,20,63 --bar 4F --menu 18,20,18,61
"$sqz" make page.ans PAGE.SQZ
"$sqz" pack DEMO.LIB MAINMENU.SQZ BARMENU.SQZ PAGE.SQZ
