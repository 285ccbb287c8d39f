"""Runs `lumeko-book check` on books with the dead ends authors make: the fixture book with one of
each (each found, nothing else), its findings as JSON lines, its budget with the limits set on the
command line, and small pages that each show one rule of the player the checker must follow,
including the pages it must not blame. Given the player too, plays the fixture headless and checks
that the player does what the findings say."""

import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

FIXTURE_LINES = [
    'page 0, element 10: state 3 is never reached, so its action 3 never runs: no action sets it to state 3; '
    'fix: give an action that runs nextstate="3" and targetId="10" (or an action of element 10 without a '
    'targetId), or remove the actions that wait for state 3',
    'page 0, element 11, action 1 (jump): waits for the page to appear (trigger 7) with element 11 in state 2, '
    'and the page appears while every element is in state 1; fix: wait for state 1 (or any state) there, or '
    'give this action trigger 6 to run when that state is set',
    'page 0, element 12, action 1 (puzzle): its puzzle spreads the pieces over element 99 (pieceSpreadId), and the '
    'page has no element 99, so the puzzle never starts; fix: give pieceSpreadId the tag of the image of the page '
    'whose picture holds the slots',
    'page 1, element 110: never gets a touch: it is an animated sprite, and the player gives touches only to '
    'images and canvases, so its action 1 never runs (tap); fix: make element 110 an image, or put the touch '
    'actions on an image over it that targets it (targetId="110")',
    "page 1, element 111: lies under element 112, which the touch dispatcher asks first and which takes every "
    "touch going down on it in every state it reaches (a touch gets through only while element 112's "
    "touch-down action still runs), so its action 1 never runs (tap); fix: put element 111 above element 112 "
    "(a later layer, or z above 2 in its layer), or move it out from under element 112, or let element 112 "
    "start its actions on a tap (30) instead of the touch going down",
    'page 1, element 113: its hot zone is 30 x 30 points, smaller than 44 x 44 points, so a child\'s finger '
    'easily misses it; fix: make it at least 44 x 44 points: a larger picture, or scale="1.47"',
    'page 1, element 114: lies wholly outside the page: it covers x 1150 to 1250 and y 250 to 350 (from the '
    'page\'s top-left corner, y downward) of a page 1024 x 768 points, and no action moves it, so it is never '
    'seen; fix: place its centre (x, y) on the page, or remove it',
    "page 1, element 115: its drag (action 1) and its action 2 (swipe right) answer the same finger in state 1: "
    "a quick drag also swipes, and the swipe's action fights the drag; fix: give the drag and the swipes "
    "different states (id), or keep only one of them",
    'page 2: its textures take 34.3 MB decoded, more than the 32 MB a page may take (--max-texture-mb); fix: '
    'make its largest pictures smaller (images/mural.png, 3000 x 3000, 34.3 MB), or spread its elements over '
    'more pages',
]
FIXTURE_RULES = ["unreachable-state", "never-fires", "no-spread", "no-touch", "covered", "small-hot-zone", "outside-page",
                 "drag-swipe", "budget"]
FIXTURE_SUMMARY = "3 pages, 12 objects, 13 actions"
# The fixture's budget: the two buttons of page 0 share a texture and draw in one call; on page 1
# the buttons 111 and 112 stand next to each other in depth and do too. With atlases, page 0's
# small pictures draw together but for the puzzle's ring, which keeps a texture of its own, and page
# 1's own pictures share an atlas apart from the one page 0 left its ground and button in.
FIXTURE_BUDGETS = [
    "page 0 budget: textures 90 KB (3 pictures, 0 texts), 4 sprites, 3 draw calls (4 without atlases)",
    "page 1 budget: textures 172 KB (5 pictures, 0 texts), 7 sprites, 4 draw calls (6 without atlases)",
    "page 2 budget: textures 34.3 MB (1 picture, 0 texts), 1 sprite, 2 draw calls",
]
LOWERED_LIMITS = ["--max-texture-mb", "40", "--max-sprites=2", "--max-draw-calls", "3"]
LOWERED_LINES = [
    "page 0: it has 4 sprites, more than the 2 a page may have (--max-sprites); fix: draw the elements that never "
    "move or answer a touch into their background picture, or spread them over more pages",
    "page 0: its first frame takes about 4 draw calls where its pictures cannot share atlases (3 where they can), "
    "more than the 3 a page may take (--max-draw-calls); fix: give elements that show the same picture "
    "neighbouring depths (z) so that they draw together, or draw elements that never move into their background "
    "picture",
    "page 1: it has 7 sprites, more than the 2 a page may have (--max-sprites); fix: draw the elements that never "
    "move or answer a touch into their background picture, or spread them over more pages",
    "page 1: its first frame takes about 6 draw calls where its pictures cannot share atlases (4 where they can), "
    "more than the 3 a page may take (--max-draw-calls); fix: give elements that show the same picture "
    "neighbouring depths (z) so that they draw together, or draw elements that never move into their background "
    "picture",
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run_check(tool, book, *options):
    run = subprocess.run([tool, "check", *options, book], capture_output=True)
    return run.returncode, run.stdout.decode("utf-8", errors="replace").splitlines(), run.stderr.decode(
        "utf-8", errors="replace")


def expect_lines(tool, book, expected, *options, name=None, figures=()):
    """The finding lines in any order (and the budget figures, which count as no problem), then the
    summary line last."""
    name = name or book
    status, lines, stderr = run_check(tool, book, *options)
    check(status == (1 if expected else 0) and stderr == "", f"{name}: exit status {status}, standard error {stderr!r}")
    summary = lines.pop() if lines else ""
    counted = "no problems" if not expected else f"{len(expected)} problem" + ("s" if len(expected) > 1 else "")
    check(summary.endswith(": " + counted), f"{name}: summary line {summary!r}")
    expected = list(expected) + list(figures)
    for line in sorted(set(expected) - set(lines)):
        failures.append(f"{name}: not reported: {line}")
    for line in sorted(set(lines) - set(expected)):
        failures.append(f"{name}: reported wrongly: {line}")
    return lines, summary


def check_fixture(tool, fixture):
    lines, summary = expect_lines(tool, fixture, FIXTURE_LINES)
    check(summary == f"{FIXTURE_SUMMARY}: {len(FIXTURE_LINES)} problems", f"fixture: summary {summary!r}")

    # The same findings as JSON lines, in the same order, each naming where it is and its rule.
    status, json_lines, stderr = run_check(tool, fixture, "--json")
    check(status == 1 and stderr == "", f"--json: exit status {status}, {stderr!r}")
    records = []
    for line in json_lines:
        try:
            records.append(json.loads(line))
        except ValueError:
            failures.append(f"--json: not a JSON line: {line!r}")
    if not records:
        return
    findings, last = records[:-1], records[-1]
    check([f.get("line") for f in findings] == lines, "--json: the lines differ from the text output")
    check([f.get("rule") for f in findings] == FIXTURE_RULES, f"--json: rules {[f.get('rule') for f in findings]}")
    for f in findings:
        where = f"page {f.get('page')}" + (f", element {f['tag']}" if "tag" in f else "") + (
            f", action {f['action']} ({f['actionType']})" if "action" in f else "")
        check(f.get("line", "").startswith(where + ": " + f.get("what", "")) and
              f.get("line", "").endswith("; fix: " + f.get("fix", "")), f"--json: fields do not make the line: {f}")
    check(last.get("summary") == {"pages": 3, "objects": 12, "actions": 13, "problems": len(FIXTURE_LINES),
                                  "line": summary}, f"--json: summary {last}")

    # The budget figures, and limits set lower (and the texture limit higher) than the defaults.
    lowered = [line for line in FIXTURE_LINES if not line.startswith("page 2: its textures")] + LOWERED_LINES
    lines, _ = expect_lines(tool, fixture, lowered, "--budget", *LOWERED_LIMITS, name="fixture with lowered limits",
                            figures=FIXTURE_BUDGETS)
    check([line for line in lines if " budget: " in line] == FIXTURE_BUDGETS, "--budget: figures not in page order")
    status, json_lines, _ = run_check(tool, fixture, "--budget", "--json")
    budgets = [json.loads(line)["budget"] for line in json_lines if '"budget": {' in line]
    check(budgets and budgets[2] == {"page": 2, "textureBytes": 36000000, "pictures": 1, "texts": 0, "canvases": 0,
                                     "sprites": 1, "drawCalls": 2, "drawCallsWithoutAtlases": 2},
          f"--budget --json: {budgets}")

    for options, problem in [(["--max-sprites", "0"], "--max-sprites takes a positive whole number, not \"0\""),
                             (["--max-texture-mb", "lots"], "--max-texture-mb takes a positive number, not \"lots\""),
                             (["--max-draw-calls"], "--max-draw-calls needs a number"),
                             (["--max-sprites=2.5"], "--max-sprites takes a positive whole number, not \"2.5\"")]:
        status, lines, stderr = run_check(tool, fixture, *options)
        # A value-less option at the end takes the book as its value.
        check(status == 2 and not lines and problem in stderr or options == ["--max-draw-calls"] and status == 2,
              f"{options}: status {status}, {stderr!r}")


# Touches a child makes on the fixture's page 1 (page 0 and page 1 swapped, so that it comes
# first): the covered button twice (the second time after the cover's own action has ended), the
# animated sprite, the small dot, and a quick drag of the ring to the right.
PAGE_ONE_SCRIPT = """wait 0.2
tap 500 300
wait 0.8
tap 500 300
wait 0.3
tap 150 150
wait 0.3
tap 800 150
wait 0.5
drag 800 550 950 550 0.05
wait 1
"""
# Page 0: the lamp tapped four times (states 1, 2, 1, 2...), never reaching state 3; then the
# puzzle with nowhere to spread its pieces.
PAGE_ZERO_SCRIPT = "".join("wait 0.6\ntap 200 300\n" for _ in range(4)) + "wait 1.5\ntap 700 300\nwait 0.5\n"


def play(player, book, script, tmp):
    path = os.path.join(tmp, "touches.script")
    with open(path, "w") as f:
        f.write(script)
    run = subprocess.run([player, "--headless", "--script", path, "--trace", "-", book], capture_output=True)
    check(run.returncode == 0, f"{book}: the player ended with {run.returncode}: {run.stderr[-400:]!r}")
    return [json.loads(line) for line in run.stdout.decode().splitlines() if line.startswith("{")]


def offered(trace, tag):
    return [(e["trigger"], e["started"]) for e in trace if e.get("ev") == "trigger" and e.get("tag") == tag]


def check_against_player(player, fixture):
    """What the checker says of the fixture is what the player does with it."""
    with tempfile.TemporaryDirectory() as tmp:
        trace = play(player, fixture, PAGE_ZERO_SCRIPT, tmp)
        states = [e["to"] for e in trace if e.get("ev") == "state" and e.get("tag") == 10]
        check(states and 3 not in states, f"player: element 10 went through states {states}")
        check((7, False) in offered(trace, 11) and (7, True) not in offered(trace, 11),
              f"player: element 11 offered {offered(trace, 11)}")
        refused = [e for e in trace if e.get("ev") == "log" and
                   "the puzzle of object 12 does not start" in e.get("message", "")]
        check((30, True) in offered(trace, 12) and refused, f"player: the puzzle was offered {offered(trace, 12)}, "
              f"refused {refused}")

        swapped = os.path.join(tmp, "swapped")
        shutil.copytree(fixture, swapped)
        with open(os.path.join(swapped, "book.xml")) as f:
            document = f.read()
        first, second = document.index('<page pagenumber="0">'), document.index('<page pagenumber="1">')
        third = document.index('<page pagenumber="2">')
        document = document[:first] + document[second:third] + document[first:second] + document[third:]
        with open(os.path.join(swapped, "book.xml"), "w") as f:
            f.write(document)
        trace = play(player, swapped, PAGE_ONE_SCRIPT, tmp)
        covered = offered(trace, 111)
        check((21, True) in covered and not any(t == 30 for t, _ in covered),
              f"player: the covered element 111 was offered {covered}")
        check(not [t for t, _ in offered(trace, 110) if t != 7], f"player: the animated sprite was offered "
              f"{offered(trace, 110)}")
        check((30, True) in offered(trace, 113), f"player: the dot was offered {offered(trace, 113)}")
        ring = offered(trace, 115)
        check((42, True) in ring and (1, False) in ring, f"player: the dragged ring was offered {ring}")


def png(width, height, pixel):
    """An RGBA PNG whose pixel(x, y) gives (r, g, b, a)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


# Pictures the cases below share beside the fixture's: a fully transparent one and a button whose
# only opaque pixels are a 20 x 20 square in its middle.
EXTRA_PICTURES = {
    "clear.png": png(100, 100, lambda x, y: (0, 0, 0, 0)),
    "speck.png": png(100, 100, lambda x, y: (0, 0, 0, 255) if 40 <= x < 60 and 40 <= y < 60 else (0, 0, 0, 0)),
}


def element(tag, kind="image", file="button.png", x=500, y=300, extra="", actions=""):
    """An element at scale 1 and opacity 1 unless `extra` gives them."""
    picture = f' file="images/{file}"' if file else ""
    defaults = "".join(f' {name}="1"' for name in ("scale", "opacity") if f"{name}=" not in extra)
    body = f"<actions>{actions}</actions>" if actions else ""
    return f'<object id="{tag}" type="{kind}"{picture} x="{x}" y="{y}"{defaults} {extra}>{body}</object>'



def act(kind, trigger, extra=""):
    return f'<action type="{kind}" trigger="{trigger}" duration="0.5" {extra}/>'


TAP_JUMP = act("jump", 30, 'height="40"')
PUZZLE_ON_2 = act("puzzle", 30, 'column="2" row="2" pieceSpreadId="2" spreadMatColumn="2" spreadMatRow="2"')

# Each case: a name, the page's elements (layers are lists), the lines expected (only the page's
# rules say anything of these pages) and, where they are not the usual, the book's attributes.
LANDSCAPE = 'version="2.0" orientation="landscape"'
CASES = [
    ("a chain of states that comes back round", [[element(1, actions=(
        act("jump", 30, 'id="1" nextstate="2"') + act("move", 6, 'id="2" x="600" y="300" nextstate="3"') +
        act("rotate", 6, 'id="3" angle="90" nextstate="4"') + act("move", 30, 'id="4" x="500" y="300" nextstate="1"')))]],
     []),
    ("a state another element sets", [[element(1, actions=act("jump", 30, 'targetId="2" nextstate="2"')),
                                       element(2, x=200, actions=act("waddle", 6, 'id="2"') + act("fade", 30, 'id="2" to="50"'))]],
     []),
    ("an action repeated forever never ends, so its next state is never set",
     [[element(1, actions=act("rotate", 30, 'angle="90" repeat="-1" nextstate="2"') + act("jump", 30, 'id="2"'))]],
     ["page 0, element 1: state 2 is never reached, so its action 2 never runs: no action that runs sets it (its "
      "action 1 would, but it repeats forever, so it never ends); fix: give an action that runs nextstate=\"2\" and "
      "targetId=\"1\" (or an action of element 1 without a targetId), or remove the actions that wait for state 2"]),
    ("a page change and a drag set no state", [[element(1, actions=act("changepage", 30, 'to="0" nextstate="2"') +
                                                 act("drag", 1, 'nextstate="3"') + act("jump", 0, 'id="2"') +
                                                 act("jump", 0, 'id="3"'))]],
     ["page 0, element 1: state 2 is never reached, so its action 3 never runs: no action that runs sets it (its "
      "action 1 would, but a page change leaves the page instead); fix: give an action that runs nextstate=\"2\" "
      "and targetId=\"1\" (or an action of element 1 without a targetId), or remove the actions that wait for state 2",
      "page 0, element 1: state 3 is never reached, so its action 4 never runs: no action that runs sets it (its "
      "action 2 would, but a drag sets no state); fix: give an action that runs nextstate=\"3\" and targetId=\"1\" "
      "(or an action of element 1 without a targetId), or remove the actions that wait for state 3"]),
    ("a state another element waits for", [[element(1, actions=act("jump", 30, 'targetId="2" targetlocalstate="5"')),
                                            element(2, x=200)]],
     ["page 0, element 2: state 5 is never reached, so action 1 of element 1 never runs: no action sets it to state "
      "5; fix: give an action that runs nextstate=\"5\" and targetId=\"2\" (or an action of element 2 without a "
      "targetId), or remove the actions that wait for state 5"]),
    ("a state change nothing makes", [[element(1, actions=act("jump", 6))]],
     ["page 0, element 1, action 1 (jump): waits for a state change of element 1 (trigger 6), and no action that "
      "runs sets its state; fix: give an action that runs a nextstate and targetId=\"1\", or give this action "
      "another trigger"]),
    ("a state change into the state it starts in", [[element(1, actions=act("jump", 30, 'id="1" nextstate="2"') +
                                                      act("jump", 6, 'id="2"') + act("waddle", 6, 'id="1"'))]],
     ["page 0, element 1, action 3 (waddle): waits for element 1 to change into state 1 (trigger 6), which it only "
      "starts in: no action that runs sets it to 1; fix: give an action that runs nextstate=\"1\" and targetId=\"1\", "
      "or give this action another trigger (7 for the page appearing)"]),
    ("its own element in two states at once", [[element(1, actions=act("jump", 30, 'id="1" targetId="-1" targetlocalstate="2"'))]],
     ["page 0, element 1, action 1 (jump): targets its own element and asks it to be in state 1 (id) and in state 2 "
      "(targetlocalstate) at once; fix: leave out targetlocalstate, or make it \"1\""]),
    ("a target tag that names nothing", [[element(1, actions=act("jump", 30, 'targetId="-5"'))]],
     ["page 0, element 1, action 1 (jump): its target -5 names nothing, so it never runs; fix: give targetId the tag "
      "of an element of the page, -1 (its own element) or -2 (the page)"]),
    ("the page appears with the target in state 1", [[element(1, actions=act("jump", 7, 'targetId="2" targetlocalstate="2"')),
                                                       element(2, x=200, actions=act("jump", 30, 'nextstate="2"'))]],
     ["page 0, element 1, action 1 (jump): waits for the page to appear (trigger 7) with its target in state 2, and "
      "the page appears while every element is in state 1; fix: wait for state 1 (or any state) there, or give this "
      "action trigger 6 to run when that state is set"]),
    ("the page appears in state 1", [[element(1, actions=act("jump", 7, 'id="1"'))]], []),
    ("a sensor trigger with no sensor of its sensorid", [[
        '<object id="50" type="sensor" x="100" y="100" originWidth="100" originHeight="100"/>',
        element(1, actions=act("jump", 51, 'sensorid="9"') + act("drag", 1))]],
     ["page 0, element 1, action 1 (jump): waits for a sensor (trigger 51), and no sensor of the page has the tag "
      "its element's sensorid names; fix: give sensorid the tag of a sensor (type=\"sensor\") of the page"]),
    ("a sensor trigger with its sensor", [[
        '<object id="50" type="sensor" x="100" y="100" originWidth="100" originHeight="100"/>',
        element(1, actions=act("jump", 51, 'sensorid="50"') + act("drag", 1))]], []),
    ("a video's own actions", [[element(1, kind="video", file="", extra='originWidth="200" originHeight="100"',
                                        actions=act("jump", 7))]],
     ["page 0, element 1: the player never runs the actions of a video, so its action 1 never runs; fix: give these "
      "actions to an image, animated sprite or text, with targetId=\"1\""]),
    ("a tap on a text", [[element(1, kind="text", file="", extra='text="Hello" originWidth="200" originHeight="50"',
                                  actions=TAP_JUMP)]],
     ["page 0, element 1: never gets a touch: it is a text, and the player gives touches only to images and "
      "canvases, so its action 1 never runs (tap); fix: make element 1 an image, or put the touch actions on an "
      "image over it that targets it (targetId=\"1\")"]),
    ("a tap on a picture at opacity 0", [[element(1, extra='opacity="0"', actions=TAP_JUMP)]],
     ["page 0, element 1: never gets a touch: it is drawn at opacity 0 (a missing \"opacity\" reads as 0) and no "
      "fade of the page raises it, and a touch never hits a picture at opacity 0, so its action 1 never runs (tap); "
      "fix: give element 1 opacity=\"1\", or fade it in before it is to be touched"]),
    ("a picture at opacity 0 that a button fades in", [[element(1, extra='opacity="0"', actions=TAP_JUMP),
                                                        element(2, x=200, actions=act("fade", 30, 'targetId="1" to="100"'))]],
     []),
    ("a tap on a picture without a scale", [[element(1, extra='scale="0"', actions=TAP_JUMP)]],
     ["page 0, element 1: never gets a touch: it is scaled to nothing (a missing \"scale\" reads as 0, and so does a "
      "parent's) and no action of the page changes it, so its action 1 never runs (tap); fix: give element 1 (and "
      "its parents) scale=\"1\""]),
    ("a pixel-tested picture with no pixel", [[element(1, file="clear.png", extra='transparenttouch="1"', actions=TAP_JUMP)]],
     ["page 0, element 1: never gets a touch: it takes touches only on its pixels that are not transparent "
      "(\"transparenttouch\"), and every pixel of its picture is transparent, so its action 1 never runs (tap); fix: "
      "draw its picture, or leave out transparenttouch so that its whole box takes touches"]),
    ("the hot zone of a pixel-tested picture is its pixels", [[element(1, file="speck.png", extra='transparenttouch="1"',
                                                                       actions=TAP_JUMP)]],
     ["page 0, element 1: its hot zone is 20 x 20 points (the part of its picture that is not transparent), smaller "
      "than 44 x 44 points, so a child's finger easily misses it; fix: make it at least 44 x 44 points: a larger "
      "picture, or scale=\"2.20\""]),
    ("the same picture tested as a box", [[element(1, file="speck.png", actions=TAP_JUMP)]], []),
    ("a child takes its parent's scale", [[element(1, extra='scale="0.5"'),
                                           element(2, x=50, y=50, extra='parentId="1"', actions=TAP_JUMP)]], []),
    ("a child scaled under a small parent", [[element(1, extra='scale="0.3"'),
                                              element(2, x=50, y=50, extra='parentId="1"', actions=TAP_JUMP)]],
     ["page 0, element 2: its hot zone is 30 x 30 points, smaller than 44 x 44 points, so a child's finger easily "
      "misses it; fix: make it at least 44 x 44 points: a larger picture, or scale=\"1.47\""]),
    ("a covered tap", [[element(1, actions=TAP_JUMP)], [element(2, extra='scale="2"', actions=act("wait", 0, 'actionwill="2"'))]],
     ["page 0, element 1: lies under element 2, which the touch dispatcher asks first and which takes every touch "
      "going down on it in every state it reaches, so its action 1 never runs (tap); fix: put element 1 above "
      "element 2 (a later layer, or z above 0 in its layer), or move it out from under element 2, or let element 2 "
      "start its actions on a tap (30) instead of the touch going down"]),
    ("a cover that answers only taps lets the touch down through", [[element(1, actions=TAP_JUMP)],
                                                                    [element(2, extra='scale="2"', actions=act("wait", 30))]], []),
    ("a picture without actions is no cover", [[element(1, actions=TAP_JUMP)], [element(2, extra='scale="2"')]], []),
    ("a cover with transparent pixels lets touches through there", [[element(1, x=500, y=300, actions=TAP_JUMP)],
                                                                    [element(2, file="ring.png", extra='scale="2" transparenttouch="1"',
                                                                             actions=act("wait", 0))]], []),
    ("a cover that fades away", [[element(1, actions=TAP_JUMP + act("fade", 30, 'targetId="2" to="0"'))],
                                 [element(2, extra='scale="2"', actions=act("wait", 0))]], []),
    ("a cover in one state only", [[element(1, actions=TAP_JUMP)],
                                   [element(2, extra='scale="2"', actions=act("wait", 0, 'id="1" nextstate="2"'))]], []),
    ("what every target hears on release still comes under a cover", [[element(1, actions=act("jump", 21))],
                                                                       [element(2, extra='scale="2"', actions=act("wait", 0))]], []),
    ("a canvas over a button", [[element(1, actions=TAP_JUMP)],
                                ['<object type="canvas" id="2" x="500" y="300" scale="1" opacity="1" originWidth="400" '
                                 'originHeight="300"><subtypes><subtype name="canvas"/></subtypes></object>']],
     ["page 0, element 1: lies under element 2, which the touch dispatcher asks first and which takes every touch "
      "going down on it in every state it reaches, so its action 1 never runs (tap); fix: put element 1 above "
      "element 2 (a later layer, or z above 0 in its layer), or move it out from under element 2"]),
    ("drags follow the finger in every state in books of version 1.5",
     [[element(1, actions=act("drag", 1, 'id="2"'))]], [], 'version="1.5" orientation="landscape"'),
    ("a drag in a state never reached", [[element(1, actions=act("drag", 1, 'id="2"'))]],
     ["page 0, element 1: state 2 is never reached, so its action 1 never runs: no action sets it to state 2; fix: "
      "give an action that runs nextstate=\"2\" and targetId=\"1\" (or an action of element 1 without a targetId), "
      "or remove the actions that wait for state 2"]),
    ("a drag and a swipe in different states", [[element(1, actions=act("drag", 1, 'id="1"') +
                                                  act("jump", 40, 'id="2"') + act("waddle", 30, 'nextstate="2"'))]], []),
    ("an element off the page that a move brings in", [[element(1, x=1200, actions=act("move", 7, 'x="500" y="300"'))]], []),
    ("an element off the top of the page", [[element(1, y=-60)]],
     ["page 0, element 1: lies wholly outside the page: it covers x 450 to 550 and y -110 to -10 (from the page's "
      "top-left corner, y downward) of a page 1024 x 768 points, and no action moves it, so it is never seen; fix: "
      "place its centre (x, y) on the page, or remove it"]),
    ("a child placed beyond its parent", [[element(1, x=950), element(2, x=250, y=50, extra='parentId="1"')]],
     ["page 0, element 2: lies wholly outside the page: it covers x 1100 to 1200 and y 250 to 350 (from the page's "
      "top-left corner, y downward) of a page 1024 x 768 points, and no action moves it, so it is never seen; fix: "
      "place its centre (x, y) on the page (a child's x and y count from its parent's top-left corner), or remove it"]),
    ("a book without an orientation is laid out at the player's 768 x 1024", [[element(1, x=900)]],
     ["page 0, element 1: lies wholly outside the page: it covers x 850 to 950 and y 250 to 350 (from the page's "
      "top-left corner, y downward) of a page 768 x 1024 points, and no action moves it, so it is never seen; fix: "
      "place its centre (x, y) on the page, or remove it"], 'version="2.0"'),
    ("a puzzle spread over an image", [[element(1, actions=PUZZLE_ON_2), element(2, x=200)]], []),
    ("a puzzle spread over a sensor", [[element(1, actions=PUZZLE_ON_2),
                                        '<object id="2" type="sensor" x="200" y="300" originWidth="100" originHeight="100"/>']],
     ["page 0, element 1, action 1 (puzzle): its puzzle spreads the pieces over element 2 (pieceSpreadId), and "
      "element 2 is a sensor, which has no picture to cut the slots from, so the puzzle never starts; fix: give "
      "pieceSpreadId the tag of the image of the page whose picture holds the slots"]),
    ("a child turned onto the page with its parent", [[element(1, x=512, extra='rotate="90"'),
                                                       element(2, x=250, y=50, extra='parentId="1"')]], []),
]


def write_case(folder, layers, attributes):
    os.makedirs(os.path.join(folder, "images"))
    for name in os.listdir(FIXTURE_IMAGES):
        shutil.copy(os.path.join(FIXTURE_IMAGES, name), os.path.join(folder, "images", name))
    for name, data in EXTRA_PICTURES.items():
        with open(os.path.join(folder, "images", name), "wb") as f:
            f.write(data)
    body = "".join(f"<layer><objects>{''.join(objects)}</objects></layer>" for objects in layers)
    with open(os.path.join(folder, "book.xml"), "w") as f:
        f.write(f'<book {attributes} width="1024" height="768"><pages><page><layers>{body}'
                f'</layers></page></pages></book>')


def main():
    global FIXTURE_IMAGES
    tool, fixture = sys.argv[1], sys.argv[2]
    FIXTURE_IMAGES = os.path.join(fixture, "images")
    check_fixture(tool, fixture)
    if len(sys.argv) > 3:
        check_against_player(sys.argv[3], fixture)
    with tempfile.TemporaryDirectory() as tmp:
        for i, case in enumerate(CASES):
            name, layers, expected = case[:3]
            attributes = case[3] if len(case) > 3 else LANDSCAPE
            folder = os.path.join(tmp, f"case{i}")
            write_case(folder, layers, attributes)
            expect_lines(tool, folder, expected, name=name)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
