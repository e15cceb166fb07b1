#!/usr/bin/env python3
"""Writes two large folder trees of small files for the folder comparison benchmark.

Tree A holds --files text files of 200 to 2,000 bytes. By --shape: "nested"
(the default) puts 50 to a folder, the folders nested three levels deep (20
subfolders a level), so that the tree looks like a source tree and the time
goes into the number of entries rather than into reading; "wide" puts 1,000
to a folder, all folders side by side at the top; "deep" puts 50 to a folder
in chains of folders 40 levels deep. Tree B is a byte copy of A (never hard links: diff would
skip linked files unread) with a few hundred changes: edits that keep the
size, edits that change it, renames within a folder, additions and deletions.
Deterministic for a given seed; needs only Python 3.
"""
import argparse
import os
import random
import shutil
import sys

FILES_PER_FOLDER = 50
SUBFOLDERS = 20
SMALLEST_FILE = 200
LARGEST_FILE = 2000
WORDS = (b"alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron pi rho "
         b"sigma tau upsilon phi chi psi omega return if else for while struct class void int\n").split(b" ")


WIDE_FILES_PER_FOLDER = 1000
CHAIN_LEVELS = 40


def folder_of(index, shape):
    """The folder of file number index in a tree of the shape."""
    if shape == "wide":
        return "w%04d" % (index // WIDE_FILES_PER_FOLDER)
    folder = index // FILES_PER_FOLDER
    if shape == "deep":
        return os.path.join("c%03d" % (folder // CHAIN_LEVELS),
                            *("l%02d" % level for level in range(folder % CHAIN_LEVELS + 1)))
    return os.path.join("d%02d" % (folder // (SUBFOLDERS * SUBFOLDERS)),
                        "e%02d" % (folder // SUBFOLDERS % SUBFOLDERS),
                        "f%02d" % (folder % SUBFOLDERS))


def text_pool(rng, size):
    """A block of word-like text that file contents are cut from."""
    words = [rng.choice(WORDS) for _ in range(4096)]
    block = b" ".join(words)
    return (block * (size // len(block) + 1))[:size]


def write_tree(root, count, rng, shape):
    pool = text_pool(rng, 4 * 1024 * 1024)
    made = set()
    for index in range(count):
        folder = os.path.join(root, folder_of(index, shape))
        if folder not in made:
            os.makedirs(folder, exist_ok=True)
            made.add(folder)
        size = rng.randrange(SMALLEST_FILE, LARGEST_FILE + 1)
        start = rng.randrange(len(pool) - size)
        header = b"file %d\n" % index
        with open(os.path.join(folder, "file-%06d.txt" % index), "wb") as file:
            file.write(header + pool[start:start + size - len(header)])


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
    parser.add_argument("--shape", choices=("nested", "wide", "deep"), default="nested")
    args = parser.parse_args()
    if args.files < 4 * args.changes:
        parser.error("--files must be at least four times --changes")

    a = os.path.join(args.out, "a")
    b = os.path.join(args.out, "b")
    for tree in (a, b):
        shutil.rmtree(tree, ignore_errors=True)
    rng = random.Random(args.seed)
    write_tree(a, args.files, rng, args.shape)
    shutil.copytree(a, b)
    counts = change_tree(b, args.changes, rng)
    print("%d files in a/; b/ changed: %s" % (args.files, ", ".join("%s %d" % item for item in counts.items())),
          file=sys.stderr)


if __name__ == "__main__":
    main()
