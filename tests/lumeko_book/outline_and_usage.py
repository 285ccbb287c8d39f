"""Runs `lumeko-book` as an author first meets it: its help, the mistakes of a first call, and
`inspect --outline` on the fixture book, line by line."""

import subprocess
import sys

OUTLINE = [
    "book: 1024 x 768, fit, landscape, 2 pages",
    'page 0: normal (0), 1 layer, 3 elements, music "sounds/theme.mp3"',
    '  element 1 image (0) "images/sun.png", layer 0',
    "    tap (30) → jump (26) → state 2",
    '    tap (30) → sound (3) "sounds/boing.mp3"',
    "    touch down (0) → animation (32)",
    '  element 2 text (2) "Serif" text "Caf\u00e9 \\"quoted\\" \U0001F600\\ttab", layer 0',
    "  element 3 canvas (5), layer 0",
    "page 1: drawme (1), 0 layers, 0 elements",
]

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def run(tool, *args):
    done = subprocess.run([tool, *args], capture_output=True)
    return done.returncode, done.stdout.decode("utf-8", errors="replace"), done.stderr.decode(
        "utf-8", errors="replace")


def main():
    tool, fixture = sys.argv[1], sys.argv[2]
    for flag in ("--help", "-h", "help"):
        status, out, err = run(tool, flag)
        check(status == 0 and not err, f"{flag}: status {status}, standard error {err!r}")
        for word in ("inspect", "--outline", "check", ".obb", "exit status"):
            check(word in out, f"{flag}: the help does not mention {word}")

    # Each mistake gets a line that names it, then a pointer to the help; nothing on standard output.
    mistakes = [
        ((), "no command given"),
        (("frob", fixture), 'unknown command "frob"'),
        (("inspect",), "inspect needs a BOOK"),
        (("check", "--outline", fixture), "unknown option --outline for check"),
        (("inspect", fixture, fixture), "one book at a time"),
    ]
    for args, named in mistakes:
        status, out, err = run(tool, *args)
        lines = err.splitlines()
        check(status == 2 and not out and len(lines) == 2 and named in lines[0] and "--help" in lines[1],
              f"{args}: status {status}, standard error {err!r}")

    status, out, err = run(tool, "inspect", "--outline", fixture)
    check(status == 0 and not err, f"outline: status {status}, {err!r}")
    lines = out.splitlines()
    check(lines == OUTLINE, "outline:\n" + "\n".join(lines))

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
