#!/bin/sh
# Writes the flat pictures that the fixture books beside this folder share. They name them as
# "pictures/NAME.png": a book reads nothing from outside its own folder, so the tests play a copy
# of the book with this folder inside it (stageFixtureBook in tests/support/TestFiles.h). Solid colours, so that a test can tell from one pixel of a screenshot
# which picture, or which frame of a sheet, is showing. Needs ImageMagick; the output is committed.
set -eu
cd "$(dirname "$0")"
OPTS="-define png:exclude-chunks=date,time -strip"

solid() { # NAME WIDTH HEIGHT COLOUR
    convert -size "$2x$3" "xc:$4" -alpha off $OPTS "PNG24:$1.png"
}

solid backdrop 1024 768 '#e0e0e0'
solid pad 200 200 '#2060c0'
solid small_pad 100 100 '#2060c0'
solid bar 40 200 '#d02020'
solid dot 80 80 '#20a040'
# A sheet of four 60 x 60 frames in one row: red, green, blue, yellow.
convert -size 240x60 xc:'#ff0000' -fill '#00ff00' -draw 'rectangle 60,0 119,59' \
    -fill '#0000ff' -draw 'rectangle 120,0 179,59' -fill '#ffff00' -draw 'rectangle 180,0 239,59' \
    -alpha off $OPTS PNG24:sheet.png
# The same three colours as numbered files f0.png, f1.png, f2.png.
mkdir -p frames
solid frames/f0 60 60 '#ff0000'
solid frames/f1 60 60 '#00ff00'
solid frames/f2 60 60 '#0000ff'
