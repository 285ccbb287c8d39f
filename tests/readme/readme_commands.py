"""Runs every example command of the README files as it is written, from the source folder, so
that the README never tells of a path or an option that is not there. Commands are the lines of
the README's sh blocks that start with `build/`, with `build/` standing for the build folder.
A command that opens a window runs without a display and must say so in one line (status 2); every
other command must end with status 0 and nothing on standard error, its output in the form it
promises."""

import json
import os
import re
import shlex
import subprocess
import sys

READMES = ["README.md", "books/sample/README.md"]
NO_DISPLAY = "lumeko-player: no display; use --headless"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)


def commands_of(text):
    """The example commands of the sh blocks, continuation lines joined, comments dropped."""
    found = []
    for block in re.findall(r"```sh\n(.*?)```", text, re.S):
        for line in block.replace("\\\n", " ").splitlines():
            line = line.split(" #", 1)[0].strip()
            if line.startswith("build/"):
                found.append(" ".join(line.split()))
    return found


def expect_output(command, args, out):
    """What the command's standard output must be, by what the command is."""
    if "--trace" in args and args[args.index("--trace") + 1] == "-":
        lines = out.splitlines()
        check(lines, f"{command}: no trace")
        for line in lines:
            try:
                json.loads(line)
            except ValueError:
                failures.append(f"{command}: not a trace line: {line[:200]}")
                break
    if args[1:2] == ["inspect"] and "--outline" not in args:
        try:
            json.loads(out)
        except ValueError as e:
            failures.append(f"{command}: not JSON: {e}")
    if args[1:2] == ["inspect"] and "--outline" in args:
        check(out.startswith("book: "), f"{command}: no outline: {out[:200]!r}")
    if args[1:2] == ["check"]:
        last = out.splitlines()[-1] if out else ""
        if "--json" in args:
            try:
                last = json.loads(last)["summary"]["line"]
            except (ValueError, KeyError, TypeError):
                failures.append(f"{command}: no JSON summary: {last[:200]!r}")
                last = ""
        check(last.endswith(": no problems"), f"{command}: {out[-400:]!r}")


def run(command, source, build):
    args = [os.path.join(build, a[len("build/"):]) if a.startswith("build/") else a for a in shlex.split(command)]
    window = os.path.basename(args[0]) == "lumeko-player" and "--headless" not in args
    env = dict(os.environ)
    if window:
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"):
            env.pop(name, None)
    try:
        done = subprocess.run(args, cwd=source, env=env, capture_output=True, timeout=1200)
    except (OSError, subprocess.TimeoutExpired) as e:
        failures.append(f"{command}: {e}")
        return
    out = done.stdout.decode("utf-8", errors="replace")
    err = done.stderr.decode("utf-8", errors="replace")
    if window:
        check(done.returncode == 2 and err == NO_DISPLAY + "\n",
              f"{command}: without a display: status {done.returncode}, {err!r}")
        return
    check(done.returncode == 0, f"{command}: status {done.returncode}: {err[-400:]}")
    check(err == "", f"{command}: standard error: {err[-400:]!r}")
    expect_output(command, args, out)


def main():
    source, build = sys.argv[1], sys.argv[2]
    seen = []
    for readme in READMES:
        with open(os.path.join(source, readme), encoding="utf-8") as f:
            commands = commands_of(f.read())
        check(commands, f"{readme}: no commands found")
        for command in commands:
            if command not in seen:
                seen.append(command)
                run(command, source, build)
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
