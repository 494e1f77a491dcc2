#!/usr/bin/env python3
"""Fills the example outputs of README.md and docs/*.md from runs of the shipped decks.

Each example stands between two markers:

    <!-- example: deck=small-site $ kem check my-site -->
        (the output, indented by four blanks)
    <!-- end example -->

Before the `$` stand the settings, after it the command (its `kem` is the tool given with
--kem). The deck's folder of examples/ is copied into a fresh directory named `my-site`
(dir=NAME for another name) beside which the command runs, so its output names the
directory as a reader's own run would. Settings:

    deck=NAME         the folder of examples/ (required)
    dir=NAME          the run directory's name (default my-site)
    edit=L:C1-C2:TEXT the deck's line L gets TEXT right-justified in columns C1-C2 first
    before=COMMAND    a command run first (`_` stands for a blank: before=kem_run_-q_my-site)
    file=PATH         show this file (relative to where the command runs) instead of the
                      command's output; the command, if any, runs first
    lines=A-B         only lines A to B of what is shown
    grep=REGEX        only the lines that match (after lines=)
    fence             a ``` block instead of an indented one

The output is standard output, then standard error, as a reader's terminal shows them when
the tool has finished. Times (2026-12-25T07:51:38Z) differ from run to run: --check
compares the examples with each time replaced, and fails (status 1) naming every example
that is stale; tests/app/doc_examples_test.cpp runs it so. Without --check the files are
rewritten in place.

Usage: tools/gen-doc-examples.py [--check] [--kem build/kem]
"""
import argparse
import difflib
import glob
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile

TOP = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
MARKER = re.compile(r"(<!-- example: (.*?) -->\n)(.*?)(<!-- end example -->\n)", re.S)
TIME = re.compile(r"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ")


def documents():
    return [os.path.join(TOP, "README.md")] + sorted(glob.glob(os.path.join(TOP, "docs", "*.md")))


def parse(directive):
    # The command follows a `$` that stands alone (a regular expression may end in one).
    split = re.search(r"(?:^|\s)\$(?:\s|$)", directive)
    settings = directive[: split.start()] if split else directive
    command = directive[split.end() :] if split else ""
    options = {"edit": []}
    for word in shlex.split(settings):
        key, eq, value = word.partition("=")
        if key == "edit":
            options["edit"].append(value)
        else:
            options[key] = value if eq else True
    if "deck" not in options:
        raise ValueError("an example needs deck=NAME: " + directive)
    options["command"] = shlex.split(command)
    return options


def edit_deck(path, edit):
    line_text, columns, text = edit.split(":", 2)
    first, last = (int(c) for c in columns.split("-"))
    lines = open(path, newline="").read().split("\n")
    line = lines[int(line_text) - 1].ljust(last)
    width = last - first + 1
    if len(text) > width:
        raise ValueError("edit %s: %r does not fit columns %s" % (edit, text, columns))
    lines[int(line_text) - 1] = line[: first - 1] + text.rjust(width) + line[last:]
    open(path, "w", newline="").write("\n".join(lines))


def run(command, kem, where):
    argv = [kem if word == "kem" else word for word in command]
    done = subprocess.run(argv, cwd=where, capture_output=True, text=True)
    return done.stdout + done.stderr


def example_output(options, kem):
    work = tempfile.mkdtemp(prefix="kem-doc-example-")
    try:
        run_dir = os.path.join(work, options.get("dir", "my-site"))
        shutil.copytree(os.path.join(TOP, "examples", options["deck"]), run_dir)
        for edit in options["edit"]:
            edit_deck(os.path.join(run_dir, "KEM.INP"), edit)
        if "before" in options:
            run(options["before"].replace("_", " ").split(), kem, work)
        text = run(options["command"], kem, work) if options["command"] else ""
        if "file" in options:
            text = open(os.path.join(work, options["file"]), newline="").read()
        lines = text.replace("\r\n", "\n").rstrip("\n").split("\n")
        if "lines" in options:
            a, b = (int(n) for n in options["lines"].split("-"))
            lines = lines[a - 1 : b]
        if "grep" in options:
            lines = [l for l in lines if re.search(options["grep"], l)]
        if options.get("fence"):
            return "```\n" + "\n".join(lines) + "\n```\n"
        return "".join(("    " + l).rstrip() + "\n" for l in lines)
    finally:
        shutil.rmtree(work)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--check", action="store_true", help="fail when an example is stale")
    parser.add_argument("--kem", default=os.path.join(TOP, "build", "kem"), help="the tool")
    args = parser.parse_args()
    kem = os.path.abspath(args.kem)
    if not os.access(kem, os.X_OK):
        sys.exit("gen-doc-examples: no tool at %s (build it, or give --kem)" % kem)
    stale = []
    for doc in documents():
        text = open(doc).read()
        out = []
        at = 0
        for m in MARKER.finditer(text):
            fresh = example_output(parse(m.group(2)), kem)
            same = TIME.sub("TIME", fresh) == TIME.sub("TIME", m.group(3))
            # An example that differs only in its times is left as it stands.
            out.append(text[at : m.start(3)] + (m.group(3) if same else fresh))
            at = m.end(3)
            if not same:
                name = os.path.relpath(doc, TOP)
                line = text.count("\n", 0, m.start()) + 1
                diff = difflib.unified_diff(m.group(3).splitlines(), fresh.splitlines(),
                                            "%s:%d as written" % (name, line), "as the tool gives it",
                                            lineterm="")
                stale.append("\n".join(diff))
        out.append(text[at:])
        if not args.check:
            new = "".join(out)
            if new != text:
                open(doc, "w").write(new)
    if args.check and stale:
        print("\n\n".join(stale))
        print("\n%d example output(s) stale: run tools/gen-doc-examples.py" % len(stale))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
