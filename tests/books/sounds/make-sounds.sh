#!/bin/sh
# Writes the sounds that the fixture books beside this folder share (they name them as
# "sounds/NAME"; the tests play a copy of the book with this folder inside it, as a book reads
# nothing from outside its own folder): a 2-second tone, which the desktop host plays as a short effect, and a
# 6-second one, which it plays as a long effect (over 5 seconds). Needs SoX; the output is committed.
set -eu
cd "$(dirname "$0")"
sox -R -n -r 8000 -c 1 -C 0 beep.ogg synth 2 sine 660 vol 0.4
sox -R -n -r 8000 -c 1 -C 0 long.ogg synth 6 sine 330 vol 0.4
