"""Runs `lumeko-book inspect` on the fixture book in each of the forms a book comes in and checks
that the output is JSON with every record field under its own name."""

import json
import os
import subprocess
import sys
import tempfile
import zipfile

# Beside each number of a vocabulary, its word ("type": 21, "typeWord": "waddle").
BOOK_FIELDS = ["resolutionWidth", "resolutionHeight", "version", "viewType", "viewTypeWord", "orientation",
               "orientationWord", "pages"]
PAGE_FIELDS = ["type", "typeWord", "pageNumber", "layerCount", "viewType", "viewTypeWord", "objects",
               "backgroundMusicPath", "loopBackgroundMusic", "stopBackgroundMusicOnExit", "orientation",
               "orientationWord", "orientationAutoLock", "orientationAutoLockWord", "hasGravity", "gravity",
               "physicsWorldBoundary"]
NODE_FIELDS = ["actions", "type", "typeWord", "canvasSubtype", "filePath", "tag", "parentTag", "scaleX", "scaleY", "flipX",
               "flipY", "opacity", "rotation", "touchOnTransparent", "layer", "sensorLongRadius",
               "sensorShortRadius", "originSize", "location", "z", "anchor", "foregroundColor", "foregroundImage",
               "backgroundColor", "backgroundImage", "brushColor", "brushImage", "brushSizeMin", "brushSizeMax",
               "sensorShape", "sensorShapeWord", "columns", "rows", "delay", "repeat", "autoPlay", "showControls", "text", "fontSize",
               "textAlignment", "textAlignmentWord"]
PARTICLE_FIELDS = ["posVarX", "posVarY", "speed", "speedVar", "gravityX", "gravityY", "radialAccel",
                   "radialAccelVar", "tangentialAccel", "tangentialAccelVar", "angleVar", "life", "lifeVar",
                   "startSpin", "startSpinVar", "endSpin", "endSpinVar", "emissionNumber", "startColor",
                   "startColorRVar", "startColorGVar", "startColorBVar", "startColorAVar", "endColor",
                   "endColorRVar", "endColorGVar", "endColorBVar", "endColorAVar", "startSize", "startSizeVar",
                   "endSize", "endSizeVar", "startRadius", "startRadiusVar", "endRadius", "endRadiusVar",
                   "rotatePerSecond", "rotatePerSecondVar", "particleImagePath", "particleBlend",
                   "emissionByAnchor", "particleModeType"]
ACTION_FIELDS = ["type", "typeWord", "trigger", "triggerWord", "targetTag", "localState", "targetState", "localNextState", "nextState",
                 "isRunning", "equation", "minX", "maxX", "minY", "maxY", "constraintMin", "constraintMax",
                 "breakBounceRangeX", "breakBounceRangeY", "bounceBackSpeed", "framesSequence", "duration", "delay",
                 "rows", "columns", "frameHeight", "frameWidth", "frameCount", "startFrame", "endFrame",
                 "locationPrefix", "text", "endPosition", "repeat", "jumpHeight", "count", "destScaleX",
                 "destScaleY", "opacityTo", "destPageNumber", "angle", "anchor", "sensorId", "soundPath",
                 "soundPlayTime", "soundId", "failSoundPath", "successSoundPath", "url", "flipDirection",
                 "skewKind", "horizontal", "vertical", "elasticity", "resilience", "torque", "pinchRotate",
                 "pinchScale", "backgroundColor", "backgroundImage", "brushColor", "brushImage", "brushSizeMin",
                 "brushSizeMax", "pageTransitionType", "easeType", "easeTypeWord", "shootableType",
                 "shootableTypeWord", "restrictedType", "restrictedTypeWord",
                 "willDoType", "hintOpacity", "pieceSpreadId", "scaleDownRatio", "addZdepthValue",
                 "isPuzzlePiece", "puzzleSourceTag", "appearType", "puzzleParticleType", "puzzleShape",
                 "puzzleType", "generous", "spreadMatRows", "spreadMatColumns", "outLineColor", "pieceAnimated",
                 "puzzleShadow", "canRunWhileRunning", "targetInGroup"] + PARTICLE_FIELDS

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def inspect(tool, book):
    run = subprocess.run([tool, "inspect", book], capture_output=True)
    check(run.returncode == 0, f"{book}: exit status {run.returncode}: {run.stderr.decode(errors='replace')}")
    try:
        return json.loads(run.stdout.decode("utf-8")), run.stdout
    except (ValueError, UnicodeDecodeError) as e:
        failures.append(f"{book}: not JSON: {e}")
        return None, run.stdout


def check_fields(record, fields, where):
    check(list(record.keys()) == fields, f"{where}: fields {list(record.keys())} instead of {fields}")


def check_tree(root, resource_dir, where):
    check(list(root.keys()) == ["book"], f"{where}: top level {list(root.keys())}")
    book = root["book"]
    check_fields(book, BOOK_FIELDS, where + " book")
    check(len(book["pages"]) == 2, f"{where}: {len(book['pages'])} pages")
    for page in book["pages"]:
        check_fields(page, PAGE_FIELDS, where + " page")
        for node in page["objects"]:
            check_fields(node, NODE_FIELDS, where + " object")
            for action in node["actions"]:
                check_fields(action, ACTION_FIELDS, where + " action")
    page = book["pages"][0]
    check(page["backgroundMusicPath"] == resource_dir + "sounds/theme.mp3",
          f"{where}: music path {page['backgroundMusicPath']}")
    check(page["gravity"] == [0, -9.8] or abs(page["gravity"][1] + 9.8) < 1e-6, f"{where}: gravity")
    sun = page["objects"][0]
    check(sun["location"] == [100, 200] and sun["originSize"] == [100, 50], f"{where}: sun geometry")
    check(sun["actions"][1]["soundPath"] == resource_dir + "sounds/boing.mp3", f"{where}: sound path")
    check(sun["actions"][2]["framesSequence"] == [1, 2, 3], f"{where}: frames")
    text = page["objects"][1]
    check(text["text"] == "Caf\u00e9 \"quoted\" \U0001F600\ttab", f"{where}: text {text['text']!r}")
    check(text["filePath"] == "Serif", f"{where}: font")
    check(page["objects"][2]["brushColor"] == [1, 0, 0, 1], f"{where}: brush colour")
    check(book["pages"][1]["type"] == 1, f"{where}: drawme page")
    words = [(book["viewTypeWord"], "fit"), (book["orientationWord"], "landscape"),
             (page["typeWord"], "normal"), (book["pages"][1]["typeWord"], "drawme"),
             (sun["typeWord"], "image"), (sun["actions"][0]["typeWord"], "jump"),
             (sun["actions"][0]["triggerWord"], "tap"), (sun["actions"][0]["easeTypeWord"], "none"),
             (sun["actions"][2]["triggerWord"], "touch down"), (text["textAlignmentWord"], "right"),
             (page["objects"][2]["typeWord"], "canvas"),
             # A number without a word of its own: the page's view type falls back to the book's.
             (page["viewTypeWord"], None)]
    for got, expected in words:
        check(got == expected, f"{where}: word {got!r} instead of {expected!r}")


def main():
    tool, fixture = sys.argv[1], sys.argv[2]
    with open(os.path.join(fixture, "book.xml"), "rb") as f:
        document = f.read()
    with tempfile.TemporaryDirectory() as tmp:
        folder_zip = os.path.join(tmp, "title.zip")
        with zipfile.ZipFile(folder_zip, "w") as z:
            z.writestr("book/book.xml", document)
            z.writestr("book/images/sun.png", b"")
        root_zip = os.path.join(tmp, "flat.zip")
        with zipfile.ZipFile(root_zip, "w") as z:
            z.writestr("book.xml", document)
        forms = [
            (fixture, fixture.rstrip("/") + "/"),
            (os.path.join(fixture, "book.xml"), fixture.rstrip("/") + "/"),
            (folder_zip, folder_zip + "/book/"),
            (folder_zip + "/book/", folder_zip + "/book/"),
            (folder_zip + "/book/book.xml", folder_zip + "/book/"),
            (root_zip, root_zip + "/"),
        ]
        outputs = []
        for book, resource_dir in forms:
            root, raw = inspect(tool, book)
            if root is not None:
                check_tree(root, resource_dir, book)
                outputs.append(raw.replace(resource_dir.encode(), b"RES/"))
        check(len(set(outputs)) == 1, "the forms of one book print different trees")

        run = subprocess.run([tool, "inspect", os.path.join(tmp, "missing")], capture_output=True)
        check(run.returncode != 0 and run.stderr and not run.stdout, "a missing book is not reported")
        run = subprocess.run([tool, "inspect", folder_zip + "/nothing/"], capture_output=True)
        check(run.returncode != 0 and run.stderr, "a missing archive entry is not reported")

        garbage = os.path.join(tmp, "garbage")
        os.mkdir(garbage)
        with open(os.path.join(garbage, "book.xml"), "wb") as f:
            f.write(b"\xff\xfe<book width='1'\x00\xc3(")
        root, _ = inspect(tool, garbage)
        check(root is not None and root["book"]["pages"] == [], "garbage does not give an empty book")

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
