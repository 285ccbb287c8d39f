"""Runs `lumeko-book check` on a fixture book with deliberate problems, in a folder and in an
archive, and on the sample book, which must have none."""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile
import zlib

EXPECTED = [
    'page 0, element 1, action 2 (sound): missing sound "sounds/absent.mp3"',
    'page 0, element 1, action 3 (hop): unknown action type "hop"',
    'page 0, element 1, action 3 (hop): unknown trigger "31"',
    'page 0, element 1, action 5 (changepage): unknown transition "swirl" (read as the page turn)',
    'page 0, element 1, action 5 (changepage): goes to page 2, a kind of page the player cannot show',
    'page 0, element 1, action 6 (changepage): goes to page -1, outside the book (pages 0 to 2)',
    'page 0, element 1, action 8 (move): unknown ease "fast" (easings are written as numbers 0 to 19)',
    'page 0, element 1, action 8 (move): target 77 names no element on the page',
    'page 0, element 1, action 9 (animation): missing animation sheet "frames/absent.png"',
    'page 0, element 1, action 10 (changepage): goes to page 3, outside the book (pages 0 to 2)',
    'page 0, element 2: missing picture "images/absent.png"',
    'page 0, element 3: unknown element type "blob"',
    'page 0, element 4: parent 99 names no element on the page',
    'page 0, element 7: missing font "fonts/Absent.ttf"',
    'page 0, element 8: missing video "videos/absent.mp4"',
]
# The fixes of a few of them, as the whole line gives them.
WITH_FIXES = [
    'page 0, element 1, action 2 (sound): missing sound "sounds/absent.mp3"; fix: add the file to the book, or '
    'correct the name (names are case-sensitive)',
    'page 0, element 1, action 8 (move): target 77 names no element on the page; fix: give targetId the tag of an '
    'element of the page, -1 (its own element) or -2 (the page)',
    'page 0, element 3: unknown element type "blob"; fix: write one of the types "image", "animated", "text", '
    '"video", "canvas", "sensor"',
    'page 0, element 1, action 6 (changepage): goes to page -1, outside the book (pages 0 to 2); fix: give "to" the '
    'number of a page, counted from 0 in document order',
]
# What an archive without the fixture's sound adds: the page's music and the first sound action.
WITHOUT_SOUND = [
    'page 0: missing sound "sounds/present.ogg"',
    'page 0, element 1, action 1 (sound): missing sound "sounds/present.ogg"',
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run_check(tool, book):
    run = subprocess.run([tool, "check", book], capture_output=True)
    return run.returncode, run.stdout.decode("utf-8", errors="replace").splitlines(), run.stderr.decode(
        "utf-8", errors="replace")


def without_fix(line):
    """A finding line without its "; fix: HOW", which every finding but the reader's own ends in."""
    what, _, fix = line.partition("; fix: ")
    check(fix or line.startswith("book.xml: "), f"a finding without a fix: {line!r}")
    return what


def expect_lines(tool, book, expected, summary=None):
    """The problem lines (without their fixes) in any order, then the summary line last (its counts
    when given)."""
    status, lines, stderr = run_check(tool, book)
    check(status == (1 if expected else 0), f"{book}: exit status {status}: {stderr}")
    # The problem lines are the whole report: the reader's log does not repeat them.
    check(stderr == "", f"{book}: standard error {stderr!r}")
    counted = "no problems" if not expected else f"{len(expected)} problem" + ("s" if len(expected) > 1 else "")
    last = lines.pop() if lines else ""
    check(last.endswith(": " + counted) and (summary is None or last == f"{summary}: {counted}"),
          f"{book}: summary line {last!r}")
    lines = [without_fix(line) for line in lines]
    for line in sorted(set(expected) - set(lines)):
        failures.append(f"{book}: not reported: {line}")
    for line in sorted(set(lines) - set(expected)):
        failures.append(f"{book}: reported wrongly: {line}")


def write_archive(path, fixture, inner, leave_out=()):
    with zipfile.ZipFile(path, "w") as z:
        for folder, _, names in os.walk(fixture):
            for name in names:
                relative = os.path.relpath(os.path.join(folder, name), fixture).replace(os.sep, "/")
                if relative not in leave_out:
                    z.write(os.path.join(folder, name), inner + relative)


# A font that opens, for the files a check reads.
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"

# A book naming files beside it, by "..", by an absolute path and through symbolic links that
# leave its folder: the player refuses every one of them, and check lists them.
FENCED_BOOK = """<?xml version="1.0" encoding="UTF-8"?>
<book version="2.0" width="1024" height="768"><pages><page pagenumber="0" backgroundmusicPath="../tune.mp3">
  <layers><layer><objects>
    <object type="image" id="1" file="../outside.png" x="100" y="100">
      <actions><action type="sound" trigger="30" id="1" file="sounds/../../../tune.mp3" duration="1"/></actions>
    </object>
    <object type="image" id="2" file="images/away.png" x="200" y="100"/>
    <object type="image" id="3" file="images/inside.png" x="300" y="100"/>
    <object type="text" id="4" file="%s" text="a" x="400" y="100"/>
    <object type="text" id="5" file="fonts/Away.ttf" text="b" x="500" y="100"/>
    <object type="image" id="6" file="images" x="600" y="100"/>
  </objects></layer></layers>
</page></pages></book>
"""


def check_fenced(tool):
    with tempfile.TemporaryDirectory() as tmp:
        for name in ("outside.png", "tune.mp3", "outside.ttf"):
            with open(os.path.join(tmp, name), "wb") as f:
                f.write(b"x")
        book = os.path.join(tmp, "fenced")
        for folder in ("images", "fonts"):
            os.makedirs(os.path.join(book, folder))
        with open(os.path.join(book, "images", "inside.png"), "wb") as f:
            f.write(png(1, 1, 1))
        os.symlink("../../outside.png", os.path.join(book, "images", "away.png"))
        os.symlink("../../outside.ttf", os.path.join(book, "fonts", "Away.ttf"))
        outside_font = os.path.join(tmp, "outside.ttf")
        with open(os.path.join(book, "book.xml"), "w") as f:
            f.write(FENCED_BOOK % outside_font)
        expect_lines(tool, book, [
            'page 0: sound "../tune.mp3" lies outside the book (not read)',
            'page 0, element 1: picture "../outside.png" lies outside the book (not read)',
            'page 0, element 1, action 1 (sound): sound "sounds/../../../tune.mp3" lies outside the book (not read)',
            'page 0, element 2: picture "images/away.png" lies outside the book (not read)',
            f'page 0, element 4: font "{outside_font}" lies outside the book (not read)',
            'page 0, element 5: font "fonts/Away.ttf" lies outside the book (not read)',
            'page 0, element 6: picture "images" is not a regular file',
        ])
        # In an archive the same names lead out of the book's folder inside it.
        archive = os.path.join(tmp, "fenced.zip")
        with zipfile.ZipFile(archive, "w") as z:
            z.writestr("outside.png", b"x")
            z.writestr("book/book.xml", FENCED_BOOK % outside_font)
            z.writestr("book/images/", b"")
            z.writestr("book/images/inside.png", png(1, 1, 1))
            z.writestr("book/images/away.png", png(1, 1, 1))
            with open(FONT, "rb") as font:
                z.writestr("book/fonts/Away.ttf", font.read())
        expect_lines(tool, archive + "/book/", [
            'page 0: sound "../tune.mp3" lies outside the book (not read)',
            'page 0, element 1: picture "../outside.png" lies outside the book (not read)',
            'page 0, element 1, action 1 (sound): sound "sounds/../../../tune.mp3" lies outside the book (not read)',
            f'page 0, element 4: font "{outside_font}" lies outside the book (not read)',
            'page 0, element 6: picture "images" is not a regular file',
        ])


def png(width, height, rows):
    """A grey PNG claiming width x height pixels, with `rows` rows of data."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0)
    data = zlib.compress((b"\x00" + b"\x80" * width) * rows)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", data) + chunk(b"IEND", b"")


def check_unusable_files(tool, tmp):
    """Files that are there but that the player cannot use, a sheet cut finer than its pixels and
    an animation of more frames than the player plays. The decoders' own words follow the colon
    of the sound and font lines, so only their start is compared."""
    book = os.path.join(tmp, "unusable")
    files = {
        "images/junk.png": b"not a picture",
        "images/huge.png": png(8192, 8192, 2),
        "images/sheet.png": png(4, 4, 4),
        "sounds/junk.wav": b"RIFF\x10\x00\x00\x00WAVEjunkjunk",
        "fonts/junk.ttf": b"not a font",
    }
    for name, data in files.items():
        os.makedirs(os.path.dirname(os.path.join(book, name)), exist_ok=True)
        with open(os.path.join(book, name), "wb") as f:
            f.write(data)
    with open(os.path.join(book, "book.xml"), "w") as f:
        f.write("""<book version="2"><pages><page><layers><layer><objects>
<object id="1" type="image" file="images/junk.png"/>
<object id="2" type="image" file="images/huge.png"/>
<object id="3" type="animated" file="images/sheet.png" cols="5" rows="1"><actions>
  <action type="animation" trigger="7" file="images/sheet.png" column="1" frameWidth="1" frameHeight="1"
          startFrame="0" endFrame="19999" frameCount="20000"/>
  <action type="sound" trigger="7" file="sounds/junk.wav"/>
</actions></object>
<object id="4" type="text" text="hello" fontname="fonts/junk.ttf"/>
</objects></layer></layers></page></pages></book>""")
    expected = [
        'page 0, element 1: picture "images/junk.png" does not decode: '
        'image data of 13 bytes is neither PNG, JPEG nor TIFF',
        'page 0, element 2: picture "images/huge.png" does not decode: '
        'PNG claims 8192 x 8192 pixels, 256 MB decoded; a picture may take at most 64 MB',
        "page 0, element 3: the sheet images/sheet.png of 4 x 4 pixels cut into 5 x 1 cells has cells "
        "smaller than a pixel; the player shows it whole",
        "page 0, element 3, action 1 (animation): animation of 20000 frames; the player plays its first 9999",
        'page 0, element 3, action 2 (sound): sound "sounds/junk.wav" does not decode: ',
        'page 0, element 4: font "fonts/junk.ttf" does not decode: ',
    ]
    status, lines, stderr = run_check(tool, book)
    check(status == 1, f"{book}: exit status {status}: {stderr}")
    problems = lines[:-1]
    check(len(problems) == len(expected), f"{book}: {len(problems)} problem lines: {problems}")
    for start, line in zip(expected, problems):
        check(line.startswith(start) and (not start.endswith(": ") or len(line) > len(start)),
              f"{book}: expected {start!r}..., got {line!r}")


def main():
    tool, fixture, sample = sys.argv[1], sys.argv[2], sys.argv[3]
    fixture_summary = "3 pages, 9 objects, 11 actions"
    expect_lines(tool, fixture, EXPECTED, fixture_summary)
    _, lines, _ = run_check(tool, fixture)
    for line in WITH_FIXES:
        check(line in lines, f"{fixture}: not reported with its fix: {line}")
    expect_lines(tool, os.path.join(fixture, "book.xml"), EXPECTED, fixture_summary)
    expect_lines(tool, sample, [])
    with tempfile.TemporaryDirectory() as tmp:
        check_unusable_files(tool, tmp)
        # Documents that read as XML but that the player cannot play at all.
        unplayable = [
            (b"<html><body><p>a web page</p></body></html>", 'book: no "book" element, so no page to play'),
            (b"<book version='2'><pages/></book>", "book: no pages"),
            (b"<book><pages><page type='drawme'/><page/></pages></book>",
             "book: the first page is a kind of page the player cannot show, so the book cannot start"),
        ]
        for i, (document, problem) in enumerate(unplayable):
            book = os.path.join(tmp, f"unplayable{i}")
            os.mkdir(book)
            with open(os.path.join(book, "book.xml"), "wb") as f:
                f.write(document)
            expect_lines(tool, book, [problem])

    with tempfile.TemporaryDirectory() as tmp:
        title = os.path.join(tmp, "title.zip")
        write_archive(title, fixture, "book/")
        expect_lines(tool, title, EXPECTED)
        expect_lines(tool, title + "/book/", EXPECTED)
        # The file lookups must go to the archive, not to a folder of the same name.
        thin = os.path.join(tmp, "thin.zip")
        write_archive(thin, fixture, "", leave_out=("sounds/present.ogg",))
        expect_lines(tool, thin, WITHOUT_SOUND + EXPECTED)

        for book in (os.path.join(tmp, "missing"), title + "/nothing/"):
            status, lines, stderr = run_check(tool, book)
            check(status == 2 and not lines and stderr.count("\n") == 1,
                  f"{book}: a book that cannot be opened gives status {status}, output {lines}, {stderr!r}")
        # XML that stops parsing is a problem with its line and column; what parsed is checked.
        with open(os.path.join(fixture, "book.xml"), "rb") as f:
            document = f.read()
        junk_line = document.count(b"\n") + 2
        damaged = [
            ("cut", b"<book><pages><page>", [], "line 1, column 19"),
            ("junk", document + b"\n</stray>\n", EXPECTED, f"line {junk_line}, column 3"),
        ]
        for name, text, also, where in damaged:
            folder = os.path.join(tmp, name)
            shutil.copytree(fixture, folder)
            with open(os.path.join(folder, "book.xml"), "wb") as f:
                f.write(text)
            expect_lines(tool, folder,
                         [f"book.xml: Start-end tags mismatch at {where}; what comes before it is read"] + also)
        # A book inside a top-level wrapper element reads as the same book.
        wrapped = os.path.join(tmp, "wrapped")
        shutil.copytree(fixture, wrapped)
        body = document.split(b"?>", 1)[1] if document.startswith(b"<?xml") else document
        with open(os.path.join(wrapped, "book.xml"), "wb") as f:
            f.write(b"<document>" + body + b"</document>\n")
        expect_lines(tool, wrapped, EXPECTED)

    check_fenced(tool)

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
