#!/usr/bin/env python3
"""Compiles (syntax only) every source of a batched build on its own, with its batch's flags.

A file of a batch sees what the files before it included, so it can build there and fail in a plain
build. Each batch's first file is compiled exactly as in the batch and is skipped. A file that passed is
not compiled again while it, the project headers it includes and its command stay the same (the
results are kept under $XDG_CACHE_HOME/korvi/compile-alone).
Usage: check-alone.py BUILD_DIR [--jobs N]
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys

INCLUDE = re.compile(r'^#include\s+"([^"]+)"', re.M)
QUOTED_OR_BRACKETED = re.compile(r'^\s*#\s*include\s+["<]([^">]+)[">]', re.M)


def batch_sources(path):
    with open(path, encoding="utf-8") as batch:
        return INCLUDE.findall(batch.read())


def alone_commands(entry):
    """The commands that compile each file of one batch but its first, alone and syntax only."""
    args = shlex.split(entry["command"])
    batch = entry["file"]
    if not os.path.isabs(batch):
        batch = os.path.join(entry["directory"], batch)
    if "/Unity/unity_" not in batch:
        return []
    kept = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg in ("-c", "-MD", "-MMD") or arg == entry["file"] or arg == batch:
            continue
        else:
            kept.append(arg)
    return [(source, kept + ["-fsyntax-only", source], entry["directory"])
            for source in batch_sources(batch)[1:]]


def include_dirs(command, directory):
    dirs = []
    for i, arg in enumerate(command):
        path = None
        if arg in ("-I", "-isystem", "-iquote") and i + 1 < len(command):
            path = command[i + 1]
        elif arg.startswith("-I") and len(arg) > 2:
            path = arg[2:]
        if path:
            dirs.append(os.path.normpath(os.path.join(directory, path)))
    return dirs


def project_headers(source, command, directory, roots):
    """The headers below the roots that the source includes, directly or through one another."""
    dirs = [d for d in include_dirs(command, directory) if d.startswith(roots)]
    forced = [os.path.join(directory, command[i + 1]) for i, a in enumerate(command[:-1]) if a == "-include"]
    seen = set()
    todo = [source] + [f for f in forced if os.path.exists(f)]
    while todo:
        path = todo.pop()
        try:
            with open(path, encoding="utf-8", errors="replace") as text:
                names = QUOTED_OR_BRACKETED.findall(text.read())
        except OSError:
            continue
        for name in names:
            for base in [os.path.dirname(path)] + dirs:
                found = os.path.normpath(os.path.join(base, name))
                if os.path.isfile(found):
                    if found not in seen:
                        seen.add(found)
                        todo.append(found)
                    break
    return sorted(seen)


def result_key(job, roots):
    source, command, directory = job
    digest = hashlib.sha256()
    # The command names the tree's own folders; two clones of one commit share their results.
    for arg in command:
        for root in roots:
            arg = arg.replace(root, "<tree>")
        digest.update(arg.encode() + b"\0")
    digest.update(compiler_version(command[0]).encode())
    for path in [source] + project_headers(source, command, directory, roots):
        with open(path, "rb") as text:
            digest.update(path.replace(roots[0], "<tree>").encode() + b"\0" + text.read() + b"\0")
    return digest.hexdigest()


_versions = {}


def compiler_version(compiler):
    """The compiler's own words on its version, which name the system headers it brings too."""
    if compiler not in _versions:
        done = subprocess.run([compiler, "--version"], capture_output=True, text=True)
        _versions[compiler] = done.stdout
    return _versions[compiler]


def compile_alone(job, cache, roots):
    source, command, directory = job
    key = result_key(job, roots) if cache else None
    stamp = os.path.join(cache, key) if key else None
    if stamp and os.path.exists(stamp):
        return source, 0, ""
    done = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    if done.returncode == 0 and stamp:
        with open(stamp, "w", encoding="utf-8") as mark:
            mark.write(source + "\n")
    return source, done.returncode, done.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    options = parser.parse_args()
    with open(os.path.join(options.build, "compile_commands.json"), encoding="utf-8") as commands:
        jobs = [job for entry in json.load(commands) for job in alone_commands(entry)]
    tree = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
    roots = (tree + os.sep, os.path.normpath(os.path.abspath(options.build)) + os.sep)
    cache = os.path.join(os.environ.get("XDG_CACHE_HOME") or os.path.expanduser("~/.cache"), "korvi",
                         "compile-alone")
    try:
        os.makedirs(cache, exist_ok=True)
    except OSError:
        cache = None
    failed = []
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for source, code, errors in pool.map(lambda job: compile_alone(job, cache, roots), jobs):
            if code != 0:
                failed.append(source)
                print(f"{source} does not compile on its own:\n{errors[:4000]}", file=sys.stderr)
    print(f"{len(jobs)} sources compiled alone, {len(failed)} failed")
    for source in failed:
        print(f"  {source}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
