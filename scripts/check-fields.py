#!/usr/bin/env python3
"""Fails on a message or event built from two or more values by position, naming the file and line.

The structs are those the message families and the event families declare; a value of one is built
with designated fields (`OpenVideoMsg{.deviceId = id, .window = n}`), so that the order of its fields
can change without a caller noticing. A struct's own header may build it as it likes.
Usage: check-fields.py [tree] (default: this repository)
"""
import os
import re
import sys

FAMILIES = ("engine/global/msg", "client/core/events")
SOURCES = ("engine", "client", "tools", "platform/hevlo")
DECLARED = re.compile(r"^(?:template <[^>]*>\s*)?struct (\w+)\b", re.M)
ALIAS = re.compile(r"^using (\w+) =", re.M)


def family_structs(root):
    names = set()
    for family in FAMILIES:
        folder = os.path.join(root, family)
        for name in sorted(os.listdir(folder)) if os.path.isdir(folder) else []:
            if name.endswith(".h"):
                with open(os.path.join(folder, name), encoding="utf-8") as header:
                    text = header.read()
                names.update(DECLARED.findall(text))
                names.update(ALIAS.findall(text))
    # Forward declarations of records and the codec's own helpers are no messages.
    return {name for name in names if name.endswith(("Msg", "Event"))}


def strip_comments_and_strings(text):
    """The text with comments and literals blanked, keeping every offset and line."""
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    return pattern.sub(lambda m: re.sub(r"[^\n]", " ", m.group(0)), text)


def positional_values(text, start):
    """How many values the braces at start hold by position (0 when they name their fields)."""
    depth = 0
    values = 0
    first = None
    for i in range(start, len(text)):
        c = text[i]
        if c in "{([":
            depth += 1
            if depth == 1:
                continue
        elif c in "})]":
            depth -= 1
            if depth == 0:
                break
        if depth == 1:
            if first is None and not c.isspace():
                first = c
            if c == ",":
                values += 1
    if first is None or first == ".":
        return 0
    return values + 1


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    os.chdir(root)
    structs = family_structs(".")
    if not structs:
        print("check-fields: no message or event struct found", file=sys.stderr)
        return 2
    use = re.compile(r"\b(" + "|".join(sorted(structs, key=len, reverse=True)) + r")\s*(?:<[^<>{};]*>)?\s*(?:\w+\s*)?\{")
    found = 0
    for top in SOURCES:
        for folder, _, files in os.walk(top):
            if folder.startswith(FAMILIES):
                continue
            for name in sorted(files):
                if not name.endswith((".cpp", ".h")):
                    continue
                path = os.path.join(folder, name)
                with open(path, encoding="utf-8") as source:
                    text = strip_comments_and_strings(source.read())
                for m in use.finditer(text):
                    # A declaration (struct X {) is no value.
                    before = text[max(0, m.start() - 8) : m.start()]
                    if re.search(r"\b(struct|class)\s*$", before):
                        continue
                    if positional_values(text, m.end() - 1) >= 2:
                        line = text.count("\n", 0, m.start()) + 1
                        print(f"{path}:{line}: {m.group(1)} is built by position; name its fields")
                        found += 1
    if found:
        print(f"check-fields: {found} message(s) or event(s) built by position", file=sys.stderr)
        return 1
    print("check-fields: every message and event names its fields")
    return 0


if __name__ == "__main__":
    sys.exit(main())
