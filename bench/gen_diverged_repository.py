#!/usr/bin/env python3
"""Writes a Git repository of two branches that parted long ago, for the
changeset commit history benchmark, through git fast-import (no system or
user configuration): a first commit, then COMMITS commits on "left" and as
many on "right", each changing one file of its branch, one second apart;
then checks "left" out.

Usage: gen_diverged_repository.py --out DIR [--commits N]"""

import argparse

from gen_history_repository import data, write_repository


def stream(commits):
    time = 1600000000

    def commit(ref, mark, parent, path, message):
        nonlocal time
        time += 1
        out = b"commit %s\nmark :%d\n" % (ref.encode(), mark)
        out += b"author Author <author@example.org> %d +0000\n" % time
        out += b"committer Bench <bench@example.org> %d +0000\n" % time
        out += data(message)
        if parent:
            out += b"from :%d\n" % parent
        out += b"M 644 inline %s\n" % path.encode() + data(message)
        return out

    yield commit("refs/heads/left", 1, None, "start.txt", "start\n")
    yield b"reset refs/heads/right\nfrom :1\n\n"
    mark = 1
    for side in ("left", "right"):
        parent = 1
        for step in range(commits):
            mark += 1
            yield commit("refs/heads/%s" % side, mark, parent, "%s.txt" % side, "%s %d\n" % (side, step))
            parent = mark


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--out", required=True)
    parser.add_argument("--commits", type=int, default=10000)
    arguments = parser.parse_args()
    write_repository(arguments.out, "left", stream(arguments.commits))


if __name__ == "__main__":
    main()
