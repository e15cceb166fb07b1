#!/usr/bin/env python3
"""Writes the texts of the search benchmark: SIZE.a.txt, SIZE.b.txt and
SIZE.merged.txt of SIZE megabytes each, ASCII prose-like lines of words in
mixed case, B and merged being A with every 50th or 70th line changed.
Deterministic; needs only Python 3."""
import argparse
import os
import random

WORDS = ("the of and to in is that for it as was with be by on not he this are or his from at which but have "
         "an they you were her she there been one all we their has would when if so no will more can said who "
         "content element event parent agent moment student present intent document comment argument").split()


def lines(seed, size):
    rng = random.Random(seed)
    written = 0
    while written < size:
        words = []
        for _ in range(rng.randint(4, 14)):
            word = rng.choice(WORDS)
            if rng.random() < 0.1:
                word = word.capitalize()
            elif rng.random() < 0.02:
                word = word.upper()
            words.append(word)
        line = " ".join(words) + "\n"
        written += len(line)
        yield line


def write(path, seed, size, every):
    with open(path, "w", encoding="ascii") as out:
        for number, line in enumerate(lines(seed, size)):
            if every and number % every == 0:
                line = "changed " + line[::-1].lstrip("\n") + "\n"
            out.write(line)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--out", required=True)
    parser.add_argument("--sizes", default="10,100", help="comma-separated megabytes")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for size in (int(s) for s in args.sizes.split(",")):
        for side, every in (("a", 0), ("b", 50), ("merged", 70)):
            path = os.path.join(args.out, f"{size}.{side}.txt")
            if not os.path.exists(path):
                write(path, 7, size * 1_000_000, every)


if __name__ == "__main__":
    main()
