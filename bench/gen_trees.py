#!/usr/bin/env python3
"""Writes two large folder trees for the folder comparison benchmark.

Tree A is a copy of regular files of the system (/usr/include, then
/usr/share) in their nested folders, up to --files files. Tree B is a byte
copy of A (never hard links: diff would skip linked files unread) with a few
hundred changes: edits that keep the size, edits that change it, renames
within a folder, additions and deletions. Deterministic for a given seed and
set of system files; needs only Python 3.
"""
import argparse
import os
import random
import shutil
import sys

SOURCES = ["/usr/include", "/usr/share"]
# Large files would make the run a test of disk speed, not of the comparison.
LARGEST_FILE = 4 * 1024 * 1024


def system_files(limit):
    """Yields (source root, relative path) of readable regular files, in a stable order."""
    count = 0
    for source in SOURCES:
        for folder, subfolders, names in os.walk(source):
            subfolders.sort()
            for name in sorted(names):
                path = os.path.join(folder, name)
                if os.path.islink(path) or not os.path.isfile(path):
                    continue
                if not os.access(path, os.R_OK) or os.path.getsize(path) > LARGEST_FILE:
                    continue
                yield source, os.path.relpath(path, source)
                count += 1
                if count == limit:
                    return


def copy_tree(files, out):
    for source, relative in files:
        target = os.path.join(out, os.path.basename(source), relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        shutil.copyfile(os.path.join(source, relative), target)


def change_tree(root, changes, rng):
    paths = sorted(os.path.relpath(os.path.join(folder, name), root)
                   for folder, _, names in os.walk(root) for name in names)
    chosen = rng.sample(paths, 4 * changes)
    counts = dict(same_size=0, resized=0, renamed=0, deleted=0, added=0)
    for relative in chosen[:changes]:
        path = os.path.join(root, relative)
        with open(path, "r+b") as file:
            data = bytearray(file.read())
            if not data:
                continue
            position = rng.randrange(len(data))
            data[position] ^= 0x20 if data[position] != 0x20 else 0x01
            file.seek(0)
            file.write(data)
        counts["same_size"] += 1
    for relative in chosen[changes:2 * changes]:
        with open(os.path.join(root, relative), "ab") as file:
            file.write(b"\n/* appended by the benchmark */\n")
        counts["resized"] += 1
    for relative in chosen[2 * changes:3 * changes]:
        path = os.path.join(root, relative)
        os.rename(path, path + ".renamed")
        counts["renamed"] += 1
    for index, relative in enumerate(chosen[3 * changes:]):
        path = os.path.join(root, relative)
        if index % 2:
            os.remove(path)
            counts["deleted"] += 1
        else:
            with open(os.path.join(os.path.dirname(path), "added-%d.txt" % index), "w") as file:
                file.write("a file only in tree B, number %d\n" % index)
            counts["added"] += 1
    return counts


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--out", required=True, help="folder that receives a/ and b/")
    parser.add_argument("--files", type=int, default=50000)
    parser.add_argument("--changes", type=int, default=100, help="files per kind of change")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    a = os.path.join(args.out, "a")
    b = os.path.join(args.out, "b")
    for tree in (a, b):
        shutil.rmtree(tree, ignore_errors=True)
    files = list(system_files(args.files))
    copy_tree(files, a)
    shutil.copytree(a, b)
    counts = change_tree(b, args.changes, random.Random(args.seed))
    print("%d files in a/; b/ changed: %s" % (len(files), ", ".join("%s %d" % item for item in counts.items())),
          file=sys.stderr)


if __name__ == "__main__":
    main()
