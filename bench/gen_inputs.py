#!/usr/bin/env python3
"""Writes the text pairs the comparison benchmark runs on.

Every case is a pair <case>.a.txt / <case>.b.txt of ASCII source-like text.
Each case draws from its own generator seeded by the run seed and the case
name, so one case written alone is byte-identical to the same case written
with all the others.

Cases, for every size (10k, 100k, 1m lines):
  <size>-identical  B is a byte copy of A (the trivial path)
  <size>-1pct       one edit per 100 lines of A
  <size>-10pct      one edit per 10 lines of A
  <size>-swap       B is A with its two halves swapped (10k and 100k only)
  <size>-different  A and B drawn independently; they share only the
                    boilerplate lines (10k and 100k only)
and, whatever the sizes:
  longline-1mb      one line of about 1 MB, one word changed per 1000 words
  minified          200 lines of 10 to 100 KB (a minified bundle), one edit
                    per 50 lines
  sourcemap         one line of about 3 MB of source-map mappings, one
                    segment changed every 20 KB
  lockfile          100,000 short, highly repetitive lines of a package lock
                    file, a few versions changed and entries added or removed

An edit is a word change inside a line (55 %), or an insert, a delete or a
replace of a block of 1 to 4 lines (15 % each). Edits are spread evenly: each
falls at a random place in its own stretch of A, so they never overlap.
"""

import argparse
import random
import re
import sys
from pathlib import Path

SIZES = {"10k": 10_000, "100k": 100_000, "1m": 1_000_000}

# Moves and unrelated texts would cost a shortest edit script quadratic time; past 100k
# lines one such case would outlast any reasonable time cap.
QUADRATIC_CASE_MAX_LINES = 100_000

LONG_LINE_BYTES = 1_000_000
LONG_LINE_WORDS_PER_CHANGE = 1000

MAX_BLOCK_LINES = 4

MINIFIED_LINES = 200
MINIFIED_LINE_BYTES = (10_000, 100_000)
MINIFIED_EDITS_PER_LINE = 1 / 50

SOURCEMAP_BYTES = 3_000_000
SOURCEMAP_BYTES_PER_CHANGE = 20_000
VLQ_DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"

LOCKFILE_LINES = 100_000
LOCKFILE_EDITS_PER_ENTRY = 1 / 50

# About a fifth of the lines in real sources repeat: they give the engine
# no anchors and decide how much of a stretch peeling can remove.
SHARED_LINE_SHARE = 0.2
SHARED_LINES = [
    "", "", "", "}", "    }", "        }", "{", "end", "    end",
    "    break;", "        return;", "#endif", "    } else {", "    return 0;",
]

NAME_PARTS = """
    account action active address alpha amount anchor array attribute average
    backup balance base batch begin beta binary bit block body border bottom
    bound buffer builder bundle byte cache callback capacity cell center change
    channel char check child chunk class client clock code column command
    comment commit config connection context control copy count counter cursor
    data date debug decode default delay delta depth device dict digest
    direction document domain draft edge element empty encode entry error event
    exit factor field file filter first flag focus font format frame function
    gamma global graph group handle hash header height hint history host icon
    index info input item iterator job key kind label last layer layout leaf
    left length level limit line link list local lock log loop manager map
    margin mark match max member memory message method min mode model module
    name next node number object offset option order origin output owner page
    pair panel parent parser path pattern peer pending pixel point pool port
    position prefix previous priority process progress property proxy queue
    range rate reader record region request result right root row rule sample
    scale scope score section segment selection sender server session size
    slot socket source span stack state status step store stream string style
    suffix summary symbol table tag target task text thread time title token
    total track tree type unit update user value version view weight width
    window word worker writer zone
""".split()

TYPES = ["int", "bool", "auto", "double", "size_t", "QString", "uint32_t", "char"]
OPERATORS = ["<", ">", "==", "!=", "<=", ">="]
ARITHMETIC = ["+", "-", "*", "/"]

TEMPLATES = [
    "{i}{t} {n} = {n}({n}, {k});",
    "{i}if ({n} {o} {k} && {n}) {",
    "{i}{n}.{n}({n}, {k});",
    "{i}return {n} {a} {n}({k});",
    "{i}for (int i = 0; i < {n}.{n}(); ++i) {",
    "{i}// {w} the {w} {w} of the {w} {w}",
    "{i}{n} += {n} * {k} - {n};",
    "{i}case {u}: return {n}({k});",
    "{i}{n}->{n} = {n}.{n};",
    "{i}while ({n} {o} {n}) {",
]

IDENTIFIER = re.compile(r"[A-Za-z_][A-Za-z0-9_]*")


class SourceLines:
    """Source-like lines of about 40 characters, drawn from one generator."""

    def __init__(self, rng):
        self.rng = rng

    def name(self):
        first, second = self.rng.sample(NAME_PARTS, 2)
        return first + second.capitalize()

    def _fill(self, field):
        rng = self.rng
        if field == "i":
            return "    " * rng.randint(0, 3)
        if field == "t":
            return rng.choice(TYPES)
        if field == "n":
            return self.name()
        if field == "k":
            return str(rng.randint(0, 9999))
        if field == "o":
            return rng.choice(OPERATORS)
        if field == "a":
            return rng.choice(ARITHMETIC)
        if field == "w":
            return rng.choice(NAME_PARTS)
        if field == "u":
            return self.name().upper()
        raise ValueError(field)

    def line(self):
        if self.rng.random() < SHARED_LINE_SHARE:
            return self.rng.choice(SHARED_LINES)
        template = self.rng.choice(TEMPLATES)
        return re.sub(r"\{(\w)\}", lambda m: self._fill(m.group(1)), template)

    def lines(self, count):
        return [self.line() for _ in range(count)]


def other_name(old, source):
    """A fresh identifier that differs from old, so every edit is a change."""
    new = source.name()
    while new == old:
        new = source.name()
    return new


def replace_one_word(text, span, source):
    start, end = span
    return text[:start] + other_name(text[start:end], source) + text[end:]


def edit_positions(rng, length, count, reach):
    """One random position per equal stretch of a sequence of length items.

    Each position leaves reach items before the end of its stretch, so the
    edits made there never overlap.
    """
    stretch = length // count
    if stretch <= reach:
        raise ValueError("too many edits for the length")
    return [s * stretch + rng.randrange(stretch - reach) for s in range(count)]


def scatter_edits(lines, edits_per_line, source):
    rng = source.rng
    count = max(1, round(len(lines) * edits_per_line))
    result = []
    done = 0
    for position in edit_positions(rng, len(lines), count, MAX_BLOCK_LINES):
        result.extend(lines[done:position])
        kind = rng.random()
        block = rng.randint(1, MAX_BLOCK_LINES)
        words = list(IDENTIFIER.finditer(lines[position]))
        if kind < 0.55 and words:
            word = rng.choice(words)
            result.append(replace_one_word(lines[position], word.span(), source))
            done = position + 1
        elif kind < 0.70:
            result.extend(source.lines(block))
            done = position
        elif kind < 0.85:
            done = position + block
        else:
            result.extend(source.lines(rng.randint(1, MAX_BLOCK_LINES)))
            done = position + block
    result.extend(lines[done:])
    return result


def long_line(source):
    parts = []
    size = 0
    while size < LONG_LINE_BYTES:
        statement = source.line().strip()
        if statement:
            parts.append(statement)
            size += len(statement) + 1
    return " ".join(parts)[:LONG_LINE_BYTES]


def long_line_pair(source):
    a = long_line(source)
    words = [m.span() for m in IDENTIFIER.finditer(a)]
    count = max(1, len(words) // LONG_LINE_WORDS_PER_CHANGE)
    pieces = []
    done = 0
    for index in edit_positions(source.rng, len(words), count, 0):
        start, end = words[index]
        pieces.append(a[done:start])
        pieces.append(other_name(a[start:end], source))
        done = end
    pieces.append(a[done:])
    return [a], ["".join(pieces)]


def minified_line(source):
    """Statements joined without line breaks, as a bundler writes them."""
    target = source.rng.randint(*MINIFIED_LINE_BYTES)
    parts = []
    size = 0
    while size < target:
        statement = source.line().strip().replace(" = ", "=").replace(", ", ",")
        if statement:
            parts.append(statement)
            size += len(statement)
    return "".join(parts)


def minified_pair(source):
    a = [minified_line(source) for _ in range(MINIFIED_LINES)]
    rng = source.rng
    b = []
    done = 0
    count = max(1, round(len(a) * MINIFIED_EDITS_PER_LINE))
    for position in edit_positions(rng, len(a), count, 1):
        b.extend(a[done:position])
        kind = rng.random()
        words = list(IDENTIFIER.finditer(a[position]))
        if kind < 0.55:
            word = rng.choice(words)
            b.append(replace_one_word(a[position], word.span(), source))
            done = position + 1
        elif kind < 0.70:
            b.append(minified_line(source))
            done = position
        elif kind < 0.85:
            done = position + 1
        else:
            b.append(minified_line(source))
            done = position + 1
    b.extend(a[done:])
    return a, b


def vlq_segment(rng):
    return "".join(rng.choice(VLQ_DIGITS) for _ in range(rng.choice([4, 4, 4, 5, 6, 7])))


def sourcemap_pair(source):
    rng = source.rng
    head = '{"version":3,"file":"bundle.js","sources":["src/index.ts"],"names":[],"mappings":"'
    segments = []
    size = len(head)
    while size < SOURCEMAP_BYTES:
        segments.append(vlq_segment(rng))
        segments.append(";" if rng.random() < 0.1 else ",")
        size += len(segments[-2]) + 1
    a_segments = list(segments)
    step = SOURCEMAP_BYTES_PER_CHANGE // 6
    for index in range(rng.randrange(step), len(segments), 2 * step):
        segments[index - index % 2] = vlq_segment(rng)
    tail = '"}'
    return [head + "".join(a_segments) + tail], [head + "".join(segments) + tail]


def lock_entry(rng, name):
    version = f"{rng.randint(0, 9)}.{rng.randint(0, 30)}.{rng.randint(0, 20)}"
    digest = "".join(rng.choice(VLQ_DIGITS) for _ in range(86))
    lines = [
        f'    "node_modules/{name}": {{',
        f'      "version": "{version}",',
        f'      "resolved": "https://registry.npmjs.org/{name}/-/{name}-{version}.tgz",',
        f'      "integrity": "sha512-{digest}==",',
    ]
    if rng.random() < 0.6:
        lines.append('      "dev": true,')
    dependencies = rng.randint(0, 3)
    if dependencies:
        lines.append('      "dependencies": {')
        for d in range(dependencies):
            comma = "," if d + 1 < dependencies else ""
            lines.append(f'        "{rng.choice(NAME_PARTS)}": "^{rng.randint(1, 9)}.0.0"{comma}')
        lines.append("      },")
    lines.append('      "license": "MIT"')
    lines.append("    },")
    return lines


def lockfile_pair(source):
    rng = source.rng
    names = []
    entries_a = []
    entries_b = []
    size = 0
    while size < LOCKFILE_LINES:
        name = source.name().lower()
        names.append(name)
        entry = lock_entry(rng, name)
        entries_a.append(entry)
        size += len(entry)
        kind = rng.random()
        if kind < LOCKFILE_EDITS_PER_ENTRY * 0.6:
            entries_b.append(lock_entry(rng, name))
        elif kind < LOCKFILE_EDITS_PER_ENTRY * 0.8:
            entries_b.append(entry)
            entries_b.append(lock_entry(rng, source.name().lower()))
        elif kind >= LOCKFILE_EDITS_PER_ENTRY:
            entries_b.append(entry)
    head = ["{", '  "name": "app",', '  "lockfileVersion": 3,', '  "packages": {']
    tail = ["  }", "}"]
    return (head + [line for e in entries_a for line in e] + tail,
            head + [line for e in entries_b for line in e] + tail)


def line_case(kind, count):
    def make(source):
        a = source.lines(count)
        if kind == "identical":
            return a, list(a)
        if kind == "1pct":
            return a, scatter_edits(a, 0.01, source)
        if kind == "10pct":
            return a, scatter_edits(a, 0.10, source)
        if kind == "swap":
            half = count // 2
            return a, a[half:] + a[:half]
        if kind == "different":
            return a, source.lines(count)
        raise ValueError(kind)
    return make


def cases(sizes):
    """The cases for the given size labels, in running order, as name -> maker."""
    table = {}
    for label in sizes:
        count = SIZES[label]
        kinds = ["identical", "1pct", "10pct"]
        if count <= QUADRATIC_CASE_MAX_LINES:
            kinds += ["swap", "different"]
        for kind in kinds:
            table[f"{label}-{kind}"] = line_case(kind, count)
    table["longline-1mb"] = long_line_pair
    table["minified"] = minified_pair
    table["sourcemap"] = sourcemap_pair
    table["lockfile"] = lockfile_pair
    return table


def write_lines(path, lines):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("\n".join(lines))
        out.write("\n")


def write_case(name, make, out_dir, seed):
    source = SourceLines(random.Random(f"{seed}:{name}"))
    a, b = make(source)
    write_lines(out_dir / f"{name}.a.txt", a)
    write_lines(out_dir / f"{name}.b.txt", b)


def parse_sizes(text):
    labels = [s.strip().lower() for s in text.split(",") if s.strip()]
    unknown = [s for s in labels if s not in SIZES]
    if unknown:
        raise argparse.ArgumentTypeError(
            f"unknown size {', '.join(unknown)} (choose from {', '.join(SIZES)})")
    return labels


def main():
    parser = argparse.ArgumentParser(description=__doc__,
                                     formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--out", type=Path, help="folder to write the pairs into")
    parser.add_argument("--sizes", type=parse_sizes, default=list(SIZES),
                        help="comma-separated subset of " + ",".join(SIZES))
    parser.add_argument("--cases", help="comma-separated case names to write (default: all)")
    parser.add_argument("--seed", type=int, default=1, help="run seed (default 1)")
    parser.add_argument("--list", action="store_true", help="print the case names and exit")
    args = parser.parse_args()

    table = cases(args.sizes)
    if args.list:
        print("\n".join(table))
        return 0
    if args.out is None:
        parser.error("--out is required")
    chosen = list(table)
    if args.cases:
        chosen = [c.strip() for c in args.cases.split(",") if c.strip()]
        unknown = [c for c in chosen if c not in table]
        if unknown:
            parser.error(f"unknown case {', '.join(unknown)}; --list shows them")
    args.out.mkdir(parents=True, exist_ok=True)
    for name in chosen:
        write_case(name, table[name], args.out, args.seed)
    return 0


if __name__ == "__main__":
    sys.exit(main())
