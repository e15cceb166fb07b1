#!/usr/bin/env python3
"""Writes a large Git repository for the Git service benchmark, through
git fast-import (no system or user configuration):
  - a first commit of FILES files in 100 folders;
  - COMMITS - 2 commits that each change one small file, times one second apart;
  - one commit that changes every file and renames one in 97 of them;
  - TAGS light tags spread over the history, and one branch per 100 tags;
then checks the tip out and leaves 1 % of the files modified and 1 % new.

Usage: gen_git_repository.py --out DIR [--files N] [--commits N] [--tags N]"""

import argparse
import os
import subprocess
import sys


def git_environment():
    environment = {k: v for k, v in os.environ.items() if not k.startswith("GIT_")}
    environment.update(GIT_CONFIG_NOSYSTEM="1", GIT_CONFIG_GLOBAL="/dev/null", LC_ALL="C")
    return environment


def path_of(index):
    return "dir%02d/file%06d.txt" % (index % 100, index)


def data(text):
    raw = text.encode()
    return b"data %d\n" % len(raw) + raw + b"\n"


def stream(files, commits, tags):
    time = 1600000000
    yield b"commit refs/heads/main\nmark :1\ncommitter Bench <bench@example.org> %d +0000\n" % time
    yield data("all files\n")
    for index in range(files):
        yield b"M 644 inline " + path_of(index).encode() + b"\n" + data("file %d\nline two\nline three\n" % index)
    for number in range(2, commits):
        time += 1
        yield b"commit refs/heads/main\nmark :%d\ncommitter Bench <bench@example.org> %d +0000\n" % (number, time)
        yield data("change %d\n" % number)
        yield b"M 644 inline log.txt\n" + data("%d\n" % number)
    time += 1
    yield b"commit refs/heads/main\nmark :%d\ncommitter Bench <bench@example.org> %d +0000\n" % (commits, time)
    yield data("every file\n")
    for index in range(files):
        if index % 97 == 0:
            yield b"D " + path_of(index).encode() + b"\n"
            yield b"M 644 inline renamed/" + path_of(index).encode() + b"\n" + data(
                "file %d\nline two\nline three\n" % index)
        else:
            yield b"M 644 inline " + path_of(index).encode() + b"\n" + data(
                "file %d\nline two changed\nline three\n" % index)
    for tag in range(tags):
        mark = 1 + (tag * (commits - 1)) // max(tags, 1)
        kind = "heads/branch" if tag % 100 == 0 else "tags/t"
        yield b"reset refs/%s%05d\nfrom :%d\n\n" % (kind.encode(), tag, mark)
    # The tip carries references of every kind, so that look-ups there have work to do.
    for kind in ("heads/at-tip", "tags/v-tip", "remotes/origin/main"):
        yield b"reset refs/%s\nfrom :%d\n\n" % (kind.encode(), commits)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--files", type=int, default=10000)
    parser.add_argument("--commits", type=int, default=100000)
    parser.add_argument("--tags", type=int, default=2000)
    arguments = parser.parse_args()
    environment = git_environment()
    os.makedirs(arguments.out, exist_ok=True)
    subprocess.run(["git", "init", "-q", "-b", "main", arguments.out], check=True, env=environment)
    importer = subprocess.Popen(["git", "fast-import", "--quiet"], cwd=arguments.out, stdin=subprocess.PIPE,
                                env=environment)
    buffer = []
    for chunk in stream(arguments.files, arguments.commits, arguments.tags):
        buffer.append(chunk)
        if len(buffer) > 10000:
            importer.stdin.write(b"".join(buffer))
            buffer.clear()
    importer.stdin.write(b"".join(buffer))
    importer.stdin.close()
    if importer.wait() != 0:
        sys.exit("git fast-import failed")
    subprocess.run(["git", "checkout", "-q", "-f", "main"], cwd=arguments.out, check=True, env=environment)
    for index in range(50, arguments.files, 100):
        with open(os.path.join(arguments.out, path_of(index)), "a") as file:
            file.write("local edit\n")
    for index in range(arguments.files // 100):
        with open(os.path.join(arguments.out, "dir%02d" % (index % 100), "new%06d.txt" % index), "w") as file:
            file.write("new\n")


if __name__ == "__main__":
    main()
