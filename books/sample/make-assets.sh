#!/usr/bin/env bash
# Generates every picture, sound, video and font of the sample book from nothing but Debian tools
# (ImageMagick, SoX, fonttools, python3; scripts/install-deps.sh installs them). The output is
# committed beside this script; running it again gives the same bytes.
#
#   bash books/sample/make-assets.sh
set -euo pipefail

HERE="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
IMG="$HERE/images"
SND="$HERE/sounds"
VID="$HERE/videos"
FNT="$HERE/fonts"
mkdir -p "$IMG" "$SND" "$VID" "$FNT"

for tool in convert sox pyftsubset python3; do
    command -v "$tool" >/dev/null || { echo "make-assets: $tool is missing (run scripts/install-deps.sh)" >&2; exit 1; }
done

DEJAVU=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
DEJAVU_BOLD=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
[ -f "$DEJAVU" ] || { echo "make-assets: $DEJAVU is missing (fonts-dejavu-core)" >&2; exit 1; }

# No time stamps or tool comments in the files, so that the output depends on the drawing only.
PNG_OPTS=(-define png:exclude-chunks=date,time -strip)

# shape NAME WIDTH HEIGHT DRAW-ARGS...: a picture on a transparent background, stored as 32-bit
# RGBA so that touches on its transparent pixels can pass through to what lies below.
shape() {
    local name=$1 w=$2 h=$3
    shift 3
    convert -size "${w}x${h}" xc:none "$@" "${PNG_OPTS[@]}" "PNG32:$IMG/$name.png"
}

# opaque NAME WIDTH HEIGHT DRAW-ARGS...: a rectangular picture without alpha channel.
opaque() {
    local name=$1 w=$2 h=$3
    shift 3
    convert -size "${w}x${h}" "$@" -alpha off "${PNG_OPTS[@]}" "PNG24:$IMG/$name.png"
}

# ---------------------------------------------------------------------------------------------
# Backgrounds
opaque sky 1024 768 xc:'#bfe6ff' \
    -fill '#7ccf5a' -draw 'rectangle 0,600 1023,767' \
    -fill '#ffffff' -draw 'ellipse 150,110 70,28 0,360' -draw 'ellipse 860,80 90,30 0,360'
# Five lanes of 80 points for the race of the eases.
opaque road 1024 400 xc:'#8a8f96' \
    -fill '#ffffff' -draw 'rectangle 0,78 1023,82' -draw 'rectangle 0,158 1023,162' \
    -draw 'rectangle 0,238 1023,242' -draw 'rectangle 0,318 1023,322' \
    -fill '#c9cdd2' -draw 'rectangle 0,0 1023,6' -draw 'rectangle 0,393 1023,399' \
    -fill '#f5f5f5' -draw 'rectangle 900,0 911,399'
opaque meadow 1024 768 xc:'#fff6d9' \
    -fill '#a7dc8c' -draw 'rectangle 0,560 1023,767'
# The grass in front of the race track: a jagged top edge over transparency.
shape grass 1024 80 -fill '#3fa34d' \
    -draw 'polygon 0,79 0,30 32,0 64,30 96,0 128,30 160,0 192,30 224,0 256,30 288,0 320,30 352,0 384,30 416,0 448,30 480,0 512,30 544,0 576,30 608,0 640,30 672,0 704,30 736,0 768,30 800,0 832,30 864,0 896,30 928,0 960,30 992,0 1023,30 1023,79'

# ---------------------------------------------------------------------------------------------
# Navigation
shape arrow_next 120 90 -fill '#2e9d3a' -stroke '#1b5e23' -strokewidth 3 \
    -draw 'polygon 4,28 70,28 70,4 116,45 70,86 70,62 4,62'
shape arrow_back 120 90 -fill '#f08a24' -stroke '#9a5310' -strokewidth 3 \
    -draw 'polygon 116,28 50,28 50,4 4,45 50,86 50,62 116,62'
shape home 110 100 -fill '#d63a2f' -draw 'polygon 55,2 108,46 2,46' \
    -fill '#f4e2c1' -draw 'rectangle 14,46 96,98' \
    -fill '#7a4a21' -draw 'rectangle 44,62 66,98'

# ---------------------------------------------------------------------------------------------
# Title page
shape sun 180 180 -fill '#ffb300' \
    -draw 'polygon 90,0 102,40 78,40' -draw 'polygon 90,180 102,140 78,140' \
    -draw 'polygon 0,90 40,78 40,102' -draw 'polygon 180,90 140,78 140,102' \
    -draw 'polygon 26,26 56,48 48,56' -draw 'polygon 154,26 132,56 124,48' \
    -draw 'polygon 26,154 48,124 56,132' -draw 'polygon 154,154 124,132 132,124' \
    -fill '#ffd92e' -draw 'circle 90,90 90,40' \
    -fill '#6b4a00' -draw 'circle 72,80 72,72' -draw 'circle 108,80 108,72' \
    -fill none -stroke '#6b4a00' -strokewidth 5 -draw 'arc 66,86 114,118 20,160'
shape book_icon 220 160 -fill '#3b6fd1' -draw 'polygon 110,20 110,150 6,132 6,4' \
    -fill '#5a8cf0' -draw 'polygon 110,20 110,150 214,132 214,4' \
    -fill '#ffffff' -draw 'rectangle 24,40 90,46' -draw 'rectangle 24,64 90,70' \
    -draw 'rectangle 130,40 196,46' -draw 'rectangle 130,64 196,70'

# ---------------------------------------------------------------------------------------------
# Race page: five balls, one per ease, a start button, a box, a cloud and a ship with its flag.
ball() { shape "ball_$1" 70 70 -fill "$2" -draw 'circle 35,35 35,2' -fill '#ffffff' -draw 'circle 24,22 24,14'; }
ball red '#e53935'
ball orange '#fb8c00'
ball green '#43a047'
ball blue '#1e88e5'
ball purple '#8e24aa'
shape go_button 150 90 -fill '#2e7d32' -draw 'roundrectangle 2,2 147,87 20,20' \
    -fill '#ffffff' -font "$DEJAVU_BOLD" -pointsize 44 -gravity center -annotate +0+0 'GO'
shape box 120 120 -fill '#3949ab' -draw 'rectangle 0,0 119,119' \
    -fill '#ffeb3b' -draw 'rectangle 0,48 119,71' -draw 'rectangle 48,0 71,119'
shape cloud 220 130 -fill '#f4f7fb' -stroke '#9fb3c8' -strokewidth 4 \
    -draw 'circle 70,78 70,38' -draw 'circle 120,58 120,8' -draw 'circle 165,80 165,42' \
    -stroke none -draw 'rectangle 70,80 165,116' -draw 'circle 120,70 120,30'
shape ship 240 120 -fill '#8d5524' -draw 'polygon 0,50 239,50 200,119 40,119' \
    -fill '#5d3716' -draw 'rectangle 116,0 124,50' \
    -fill '#ffffff' -draw 'circle 70,80 70,70' -draw 'circle 120,80 120,70' -draw 'circle 170,80 170,70'
shape flag 70 60 -fill '#e53935' -draw 'polygon 0,0 69,18 0,36' -fill '#ffffff' -draw 'circle 18,18 18,11'

# ---------------------------------------------------------------------------------------------
# Chain page
shape frog 150 110 -fill '#43a047' -draw 'ellipse 75,70 70,38 0,360' \
    -draw 'circle 42,30 42,4' -draw 'circle 108,30 108,4' \
    -fill '#ffffff' -draw 'circle 42,30 42,14' -draw 'circle 108,30 108,14' \
    -fill '#111111' -draw 'circle 42,30 42,22' -draw 'circle 108,30 108,22' \
    -fill none -stroke '#1b5e20' -strokewidth 4 -draw 'arc 40,60 110,96 20,160'
shape star 160 160 -fill '#fdd835' -stroke '#f57f17' -strokewidth 4 \
    -draw 'polygon 80,4 98,58 156,58 109,92 127,150 80,114 33,150 51,92 4,58 62,58'
shape heart 140 130 -fill '#ec407a' \
    -draw 'circle 38,40 38,4' -draw 'circle 102,40 102,4' -draw 'polygon 4,48 136,48 70,126' \
    -fill '#ffffff' -draw 'circle 34,30 34,22'
shape card 120 160 -fill '#7e57c2' -draw 'roundrectangle 2,2 117,157 14,14' \
    -fill '#ffffff' -draw 'circle 60,48 60,22' -fill '#d1c4e9' -draw 'rectangle 20,110 100,126'
shape kite 130 160 -fill '#e53935' -draw 'polygon 65,2 127,60 65,158 3,60' \
    -fill '#ffeb3b' -draw 'polygon 65,2 127,60 65,60' -draw 'polygon 65,60 3,60 65,158' \
    -stroke '#5d4037' -strokewidth 3 -draw 'line 65,2 65,158' -draw 'line 3,60 127,60'

# ---------------------------------------------------------------------------------------------
# Senses page: a flapping bird (sprite sheet, 4 columns x 2 rows of 100 x 100 frames), a play
# button, a paper plane to swipe, a tree with an apple to shake, a pinwheel to blow at, a drum
# and a horn.
sheet_args=()
for i in 0 1 2 3 4 5 6 7; do
    c=$((i % 4)) r=$((i / 4))
    ox=$((c * 100)) oy=$((r * 100))
    # The wing swings from up (frame 0) through level (2) to down (4) and back.
    case $i in 0) wy=-34 ;; 1) wy=-20 ;; 2) wy=0 ;; 3) wy=20 ;; 4) wy=34 ;; 5) wy=20 ;; 6) wy=0 ;; 7) wy=-20 ;; esac
    bx=$((ox + 50)) by=$((oy + 56))
    sheet_args+=(-fill '#29b6f6' -draw "ellipse $bx,$by 30,22 0,360"
        -fill '#0277bd' -draw "polygon $((bx - 6)),$by $((bx + 14)),$by $((bx - 22)),$((by + wy))"
        -fill '#ff9800' -draw "polygon $((bx + 28)),$((by - 6)) $((bx + 44)),$((by - 2)) $((bx + 28)),$((by + 2))"
        -fill '#111111' -draw "circle $((bx + 16)),$((by - 8)) $((bx + 16)),$((by - 4))")
done
shape bird_sheet 400 200 "${sheet_args[@]}"
shape play_button 110 110 -fill '#00897b' -draw 'circle 55,55 55,3' -fill '#ffffff' -draw 'polygon 40,30 82,55 40,80'
shape plane 170 100 -fill '#eceff1' -stroke '#546e7a' -strokewidth 3 \
    -draw 'polygon 4,50 166,6 70,96' -draw 'line 4,50 110,40' -fill '#cfd8dc' -draw 'polygon 70,96 110,40 84,60'
shape tree 260 320 -fill '#6d4c41' -draw 'rectangle 110,180 150,319' \
    -fill '#2e7d32' -draw 'circle 130,110 130,6' -draw 'circle 70,150 70,90' -draw 'circle 190,150 190,90'
# The body is round within the picture (radius 32 about 35,40), so nothing of it is cut off.
shape apple 70 74 -fill '#d32f2f' -draw 'circle 35,40 35,8' \
    -fill '#5d4037' -draw 'rectangle 33,0 38,14' -fill '#66bb6a' -draw 'ellipse 48,10 12,6 0,360' \
    -fill '#ffffff' -draw 'circle 24,32 24,26'
shape pinwheel 160 160 -fill '#e53935' -draw 'polygon 80,80 80,2 140,40' \
    -fill '#fdd835' -draw 'polygon 80,80 158,80 120,140' \
    -fill '#1e88e5' -draw 'polygon 80,80 80,158 20,120' \
    -fill '#43a047' -draw 'polygon 80,80 2,80 40,20' \
    -fill '#ffffff' -draw 'circle 80,80 80,72'
shape drum 140 110 -fill '#c62828' -draw 'rectangle 10,30 130,100' \
    -fill '#ffe0b2' -draw 'ellipse 70,30 60,18 0,360' -fill '#ffcc80' -draw 'ellipse 70,100 60,10 0,180' \
    -stroke '#ffd54f' -strokewidth 4 -draw 'line 10,40 40,100' -draw 'line 40,100 70,40' -draw 'line 70,40 100,100' -draw 'line 100,100 130,40'
shape horn 150 90 -fill '#ffb300' -draw 'polygon 4,38 90,20 146,2 146,88 90,70 4,52' \
    -fill '#ff8f00' -draw 'rectangle 0,36 20,54'

# ---------------------------------------------------------------------------------------------
# Hands page: an apple to drag into the basket and a butterfly to pinch.
shape basket 200 120 -fill '#a1662f' -draw 'polygon 0,30 199,30 176,119 24,119' \
    -fill '#7b4a1d' -draw 'rectangle 0,24 199,40' \
    -stroke '#7b4a1d' -strokewidth 4 -draw 'line 50,40 58,119' -draw 'line 100,40 100,119' -draw 'line 150,40 142,119'
shape butterfly 200 160 -fill '#ab47bc' -draw 'ellipse 56,56 52,48 0,360' -draw 'ellipse 144,56 52,48 0,360' \
    -fill '#f06292' -draw 'ellipse 66,122 38,30 0,360' -draw 'ellipse 134,122 38,30 0,360' \
    -fill '#3e2723' -draw 'ellipse 100,84 10,64 0,360' \
    -fill '#fff59d' -draw 'circle 50,50 50,36' -draw 'circle 150,50 150,36'

# ---------------------------------------------------------------------------------------------
# Last page: a television frame around the video, a globe (web link) and a door (leave the book).
shape tv 540 340 -fill '#37474f' -draw 'roundrectangle 0,0 539,339 24,24' \
    -fill none -draw 'rectangle 30,25 509,294' \
    -fill '#263238' -draw 'circle 470,318 470,310' -draw 'circle 430,318 430,310'
convert "$IMG/tv.png" -region 480x270+30+25 -alpha transparent +region "${PNG_OPTS[@]}" "PNG32:$IMG/tv.png"
shape globe 120 120 -fill '#1e88e5' -draw 'circle 60,60 60,2' \
    -fill '#66bb6a' -draw 'ellipse 40,44 22,16 20,340' -draw 'ellipse 78,84 26,14 0,360' -draw 'ellipse 86,30 12,10 0,360'
shape door 110 170 -fill '#6d4c41' -draw 'roundrectangle 2,2 107,167 10,10' \
    -fill '#8d6e63' -draw 'rectangle 16,16 93,76' -draw 'rectangle 16,92 93,152' \
    -fill '#ffd54f' -draw 'circle 88,88 88,81'

# ---------------------------------------------------------------------------------------------
# Jigsaw page: the picture that is cut (three columns of 140 and two rows of 150 points, each cell
# with something of its own to find) and the tray its pieces are spread on.
opaque puzzle_scene 420 300 xc:'#8fd3ff' \
    -fill '#ffca28' -draw 'circle 350,62 350,26' \
    -fill '#ffffff' -draw 'ellipse 90,54 46,18 0,360' -draw 'ellipse 128,44 30,16 0,360' \
    -fill '#66bb6a' -draw 'ellipse 110,300 190,110 180,360' \
    -fill '#43a047' -draw 'ellipse 340,300 160,90 180,360' \
    -fill '#ef5350' -draw 'polygon 188,160 246,112 304,160' \
    -fill '#fff3e0' -draw 'rectangle 198,160 294,238' \
    -fill '#6d4c41' -draw 'rectangle 234,196 258,238' \
    -fill '#4fc3f7' -draw 'rectangle 208,172 228,190' -draw 'rectangle 264,172 284,190' \
    -fill '#795548' -draw 'rectangle 60,200 72,262' \
    -fill '#2e7d32' -draw 'circle 66,186 66,154' \
    -fill '#e53935' -draw 'circle 56,178 56,172' -draw 'circle 78,192 78,186' \
    -fill '#fdd835' -draw 'circle 372,252 372,244' -draw 'circle 392,266 392,260'
shape puzzle_tray 420 300 -fill '#bc8a5f' -stroke '#7b5232' -strokewidth 6 \
    -draw 'roundrectangle 3,3 416,296 22,22' \
    -stroke '#a0714a' -strokewidth 2 -draw 'line 140,16 140,283' -draw 'line 280,16 280,283' \
    -draw 'line 16,150 403,150'

# ---------------------------------------------------------------------------------------------
# Sounds. -R seeds SoX's random numbers (dither, noise, Ogg stream serial) so that the files repeat.
SOX=(sox -R -V1)
"${SOX[@]}" -n -r 22050 -c 1 -b 16 "$SND/tap.wav" synth 0.12 sine 1400 fade q 0.005 0.12 0.08 vol 0.7
"${SOX[@]}" -n -r 22050 -c 1 -b 16 "$SND/boing.wav" synth 0.55 sine 220:880 fade q 0.01 0.55 0.35 tremolo 12 60 vol 0.8
# Two rising notes: a jigsaw piece fits.
"${SOX[@]}" -n -r 22050 -c 1 -b 16 "$SND/chime.wav" synth 0.3 sine 880 sine 1320 delay 0 0.1 remix - fade q 0.005 0.3 0.15 vol 0.6
# Two music loops of four bars: a bright one (pages 1-2) and a calm one (pages 4-5).
music() {
    local out=$1 len=$2
    shift 2
    local parts=() i=0
    for note in "$@"; do
        "${SOX[@]}" -n -r 22050 -c 1 -b 16 "$SND/.note$i.wav" synth "$len" pluck "$note" fade q 0.01 "$len" 0.1 vol 0.6
        parts+=("$SND/.note$i.wav")
        i=$((i + 1))
    done
    "${SOX[@]}" "${parts[@]}" -C 2 "$out"
    rm -f "${parts[@]}"
}
music "$SND/music_bright.ogg" 0.25 C4 E4 G4 C5 G4 E4 C4 E4 F4 A4 C5 A4 G4 E4 D4 G4
music "$SND/music_calm.ogg" 0.5 A3 C4 E4 C4 G3 B3 D4 B3
# Longer than five seconds, so that the host plays it as a long effect.
"${SOX[@]}" -n -r 22050 -c 1 -C 0 "$SND/wind_long.ogg" synth 6 brownnoise band -n 700 500 tremolo 0.5 40 fade q 0.5 6 1 vol 0.7

# ---------------------------------------------------------------------------------------------
# Video: a two-second Motion-JPEG clip (12 frames of a ball crossing a stage) with its sound (a
# tone that rises as the ball goes, 16-bit PCM), wrapped in AVI.
FRAMES="$VID/.frames"
mkdir -p "$FRAMES"
for i in $(seq 0 11); do
    x=$((20 + i * 20))
    convert -size 240x135 xc:'#102a43' -fill '#f0b429' -draw "circle $x,80 $x,62" \
        -fill '#bcccdc' -draw 'rectangle 0,110 239,134' \
        -fill '#ffffff' -font "$DEJAVU" -pointsize 14 -draw "text 8,20 'frame $i'" \
        -strip -quality 80 -sampling-factor 2x2 "$FRAMES/$(printf %02d "$i").jpg"
done
"${SOX[@]}" -n -r 22050 -c 1 -b 16 "$VID/.sound.wav" synth 2 sine 330:660 fade q 0.1 2 0.3 vol 0.4
python3 - "$FRAMES" "$VID/.sound.wav" "$VID/clip.avi" 240 135 6 <<'PY'
import os, struct, sys, wave

frames_dir, sound_path, out = sys.argv[1], sys.argv[2], sys.argv[3]
width, height, fps = int(sys.argv[4]), int(sys.argv[5]), int(sys.argv[6])
frames = [open(os.path.join(frames_dir, n), "rb").read() for n in sorted(os.listdir(frames_dir))]
with wave.open(sound_path, "rb") as w:
    rate, channels, sample_bytes = w.getframerate(), w.getnchannels(), w.getsampwidth()
    pcm = w.readframes(w.getnframes())
block = channels * sample_bytes
# The sound in pieces of one picture's length, each stored beside its picture.
piece = rate // fps * block
pieces = [pcm[i * piece:(i + 1) * piece] for i in range(len(frames))]
pieces[-1] += pcm[len(frames) * piece:]

def chunk(tag, data):
    pad = b"\0" if len(data) % 2 else b""
    return tag + struct.pack("<I", len(data)) + data + pad

def lst(kind, data):
    return b"LIST" + struct.pack("<I", len(data) + 4) + kind + data

biggest = max(len(f) for f in frames)
avih = struct.pack("<IIIIIIIIII4I", 1000000 // fps, (biggest + piece) * fps, 0, 0x10, len(frames), 0, 2,
                   biggest, width, height, 0, 0, 0, 0)
vids = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"MJPG", 0, 0, 0, 0, 1, fps, 0, len(frames), biggest,
                   0xFFFFFFFF, 0, 0, 0, width, height)
vidf = struct.pack("<IiiHH4sIiiII", 40, width, height, 1, 24, b"MJPG", width * height * 3, 0, 0, 0, 0)
auds = struct.pack("<4sIIHHIIIIIIIIhhhh", b"auds", 0, 0, 0, 0, 0, block, rate * block, 0, len(pcm) // block,
                   max(len(p) for p in pieces), 0xFFFFFFFF, block, 0, 0, 0, 0)
audf = struct.pack("<HHIIHHH", 1, channels, rate, rate * block, block, sample_bytes * 8, 0)
hdrl = lst(b"hdrl", chunk(b"avih", avih) + lst(b"strl", chunk(b"strh", vids) + chunk(b"strf", vidf)) +
           lst(b"strl", chunk(b"strh", auds) + chunk(b"strf", audf)))
movi_body, index, offset = b"", b"", 4
for f, p in zip(frames, pieces):
    for tag, data in ((b"00dc", f), (b"01wb", p)):
        c = chunk(tag, data)
        index += struct.pack("<4sIII", tag, 0x10, offset, len(data))
        movi_body += c
        offset += len(c)
body = b"AVI " + hdrl + lst(b"movi", movi_body) + chunk(b"idx1", index)
with open(out, "wb") as fh:
    fh.write(b"RIFF" + struct.pack("<I", len(body)) + body)
PY
rm -rf "$FRAMES" "$VID/.sound.wav"

# ---------------------------------------------------------------------------------------------
# Font: DejaVu Sans cut down to Latin-1 and common punctuation, which is all the book writes.
pyftsubset "$DEJAVU" --unicodes='U+0020-007E,U+00A0-00FF,U+2013-2014,U+2018-201D,U+2022,U+2026,U+2190-2193' \
    --output-file="$FNT/DejaVuSans.ttf" 2>/dev/null
cp /usr/share/doc/fonts-dejavu-core/copyright "$FNT/DejaVuSans-LICENSE.txt"

echo "make-assets: wrote $(find "$IMG" "$SND" "$VID" "$FNT" -type f | wc -l) files," \
    "$(du -sk "$HERE" | cut -f1) KB in $HERE"
