#!/usr/bin/env python3
"""Compiles (syntax only) every source of a batched build on its own, with its batch's flags.

A file of a batch sees what the files before it included, so it can build there and fail in a plain
build. Each batch's first file is compiled exactly as in the batch and is skipped.
Usage: check-alone.py BUILD_DIR [--jobs N]
"""
import argparse
import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

INCLUDE = re.compile(r'^#include\s+"([^"]+)"', re.M)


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


def compile_alone(job):
    source, command, directory = job
    done = subprocess.run(command, cwd=directory, capture_output=True, text=True)
    return source, done.returncode, done.stderr


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, default=len(os.sched_getaffinity(0)))
    options = parser.parse_args()
    with open(os.path.join(options.build, "compile_commands.json"), encoding="utf-8") as commands:
        jobs = [job for entry in json.load(commands) for job in alone_commands(entry)]
    failed = []
    with concurrent.futures.ThreadPoolExecutor(options.jobs) as pool:
        for source, code, errors in pool.map(compile_alone, jobs):
            if code != 0:
                failed.append(source)
                print(f"{source} does not compile on its own:\n{errors[:4000]}", file=sys.stderr)
    print(f"{len(jobs)} sources compiled alone, {len(failed)} failed")
    for source in failed:
        print(f"  {source}")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
