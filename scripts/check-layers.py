#!/usr/bin/env python3
"""Prints the graph of the project's libraries, layer by layer, lowest first,
and fails when a library links one of a higher layer, when the links form a
cycle, when a library has no place in the layers, when a library below the
presentation line reaches Qt Widgets through any of its links, or when a file
includes a header of a library above its own. A file's layer is the layer of
the library it compiles into (a header, that of the file it declares; a
header nobody compiles beside, the lowest layer that compiles in its folder).
So the folders have no order of their own: they follow the libraries.

Usage: check-layers.py [--layers LAYERS.json] [--map PAGE.md] BUILD_DIR

The layers are read from scripts/layers.json unless another file is given
(the script's own tests plant small projects with layers of their own);
--map writes the layers and a picture of the links as a Markdown page.
It re-runs CMake's configure step on BUILD_DIR to ask for the link graph
(--graphviz) and the sources of each target (the file API)."""

import json
import os
import re
import subprocess
import sys
import tempfile

# Qt Widgets, and the Qt modules built on it (WebEngineWidgets, ...).
WIDGETS = re.compile(r"Qt6::\w*Widgets$")

LIBRARY_SHAPES = {"octagon", "doubleoctagon", "tripleoctagon", "hexagon"}
QT_RESOURCES = re.compile(r"_resources_\d+$")
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def configure(build_dir, graph_dir):
    query = os.path.join(build_dir, ".cmake", "api", "v1", "query", "codemodel-v2")
    os.makedirs(os.path.dirname(query), exist_ok=True)
    open(query, "a").close()
    with open(os.path.join(graph_dir, "CMakeGraphVizOptions.cmake"), "w") as options:
        options.write("set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)\nset(GRAPHVIZ_GENERATE_DEPENDERS FALSE)\n")
    subprocess.run(["cmake", "--graphviz=" + os.path.join(graph_dir, "libraries.dot"), "."],
                   cwd=build_dir, check=True, stdout=subprocess.DEVNULL)


def read_link_graph(dot_file):
    """Our libraries (no '::' in the name), their direct links to each other,
    and those that link Qt Widgets themselves."""
    text = open(dot_file).read()
    nodes, widgets_nodes = {}, set()
    for node, label, shape in re.findall(r'"(node\d+)" \[ label = "([^"]+)", shape = (\w+) \]', text):
        if WIDGETS.match(label):
            widgets_nodes.add(node)
        # Qt's resource object libraries of a static library belong to it.
        elif shape in LIBRARY_SHAPES and "::" not in label and not QT_RESOURCES.search(label):
            nodes[node] = label
    links = {name: set() for name in nodes.values()}
    widgets = set()
    for source, target in re.findall(r'"(node\d+)" -> "(node\d+)"', text):
        if source in nodes and target in nodes:
            links[nodes[source]].add(nodes[target])
        elif source in nodes and target in widgets_nodes:
            widgets.add(nodes[source])
    return links, widgets


def read_library_sources(build_dir, libraries):
    """Each library's source files, as paths inside the source tree."""
    reply = os.path.join(build_dir, ".cmake", "api", "v1", "reply")
    index = max(f for f in os.listdir(reply) if f.startswith("index-"))
    codemodel_file = json.load(open(os.path.join(reply, index)))["reply"]["codemodel-v2"]["jsonFile"]
    codemodel = json.load(open(os.path.join(reply, codemodel_file)))
    source_root = codemodel["paths"]["source"]
    # The batches of a unity build are written into the build folder.
    made = os.path.relpath(build_dir, source_root) + os.sep
    sources = {}
    for target in codemodel["configurations"][0]["targets"]:
        if target["name"] in libraries:
            detail = json.load(open(os.path.join(reply, target["jsonFile"])))
            sources[target["name"]] = [s["path"] for s in detail["sources"]
                                       if not s.get("isGenerated") and not s["path"].startswith(made)]
    return source_root, sources


def find_cycle(links):
    state = {}

    def visit(name, path):
        state[name] = "open"
        for target in sorted(links[name]):
            if state.get(target) == "open":
                return path[path.index(target):] + [target]
            if target not in state:
                cycle = visit(target, path + [target])
                if cycle:
                    return cycle
        state[name] = "done"
        return None

    for name in sorted(links):
        if name not in state:
            cycle = visit(name, [name])
            if cycle:
                return cycle
    return None


def file_ranks(source_root, sources, rank):
    """The rank of every file a library compiles, of its header, and of the
    header-only files beside them (the lowest rank that compiles in the folder)."""
    ranks, folder_ranks = {}, {}
    for library, paths in sources.items():
        for path in paths:
            stem, _ = os.path.splitext(path)
            for candidate in (path, stem + ".h"):
                if os.path.exists(os.path.join(source_root, candidate)):
                    ranks[candidate] = min(ranks.get(candidate, rank[library]), rank[library])
            folder = os.path.dirname(path)
            folder_ranks[folder] = min(folder_ranks.get(folder, rank[library]), rank[library])
    for folder, folder_rank in folder_ranks.items():
        for name in os.listdir(os.path.join(source_root, folder) or source_root):
            path = os.path.join(folder, name)
            if name.endswith(".h") and path not in ranks:
                ranks[path] = folder_rank
    return ranks


def include_violations(source_root, sources, rank, names):
    """Every include, in a file a library compiles or its header, of a header
    whose library is above the file's own. An include resolves beside the including file first, as the
    compiler's does; a name found nowhere beside it counts if every header of
    that name is above."""
    ranks = file_ranks(source_root, sources, rank)
    by_basename = {}
    for path in ranks:
        by_basename.setdefault(os.path.basename(path), []).append(path)
    # A header nobody compiles has no library of its own to answer for: its
    # includes are judged where a compiled file includes it.
    checked = {path for paths in sources.values() for path in paths}
    checked |= {os.path.splitext(path)[0] + ".h" for path in checked}
    violations = []
    for including, own in sorted(ranks.items()):
        if including not in checked:
            continue
        text = open(os.path.join(source_root, including), errors="replace").read()
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            name = os.path.basename(match.group(1))
            beside = os.path.join(os.path.dirname(including), name)
            candidates = [beside] if beside in ranks else by_basename.get(name, [])
            if candidates and min(ranks[c] for c in candidates) > own:
                included = min(candidates, key=lambda c: ranks[c])
                violations.append(f"{including}:{number}: includes {included} "
                                  f"(of {names[ranks[included]]}, above {names[own]})")
    return violations


def reaches(links, library, targets):
    """Whether library links one of targets, directly or through other libraries."""
    seen, pending = set(), [library]
    while pending:
        name = pending.pop()
        if name in targets:
            return True
        for target in links.get(name, ()):
            if target not in seen:
                seen.add(target)
                pending.append(target)
    return False


def library_map(layers, line, links, sources):
    """A Markdown page of the layers and a picture of the links between them.
    The picture draws only the links no longer road already gives, or it
    would be a hairball."""
    built = [(layer, [library for library in libraries if library in links]) for layer, libraries in layers]
    drawn = {name: {target for target in targets
                     if not any(reaches(links, other, {target}) for other in targets - {target})}
             for name, targets in links.items()}
    text = ["# The libraries and their layers", "",
            "Written by `scripts/check-layers.py --map docs/library-map.md build` from the build's link graph;",
            "`./test.sh` fails while this page differs from the build. Lowest layer first: a library links",
            "and includes only the libraries of the layers before it, and below the presentation line",
            "nothing reaches Qt Widgets.", ""]
    for index, (layer, libraries) in enumerate(built):
        if index == line:
            text += ["", "— presentation line: Qt Widgets from here up —", ""]
        text.append(f"{index + 1}. {layer}: " + ", ".join(f"`{library}`" for library in libraries))
    text += ["", "| library | its folders |", "|---|---|"]
    for layer, libraries in built:
        for library in libraries:
            folders = sorted({os.path.dirname(path) for path in sources[library]})
            listed = ", ".join(f"`{folder}/`" for folder in folders) or "(objects of the libraries it archives)"
            text.append(f"| `{library}` | {listed} |")
    text += ["", "```mermaid", "flowchart BT"]
    for layer, libraries in built:
        for library in libraries:
            for target in sorted(drawn[library]):
                text.append(f"    {library} --> {target}")
    text += ["```", ""]
    return "\n".join(text)


def main():
    arguments = sys.argv[1:]
    options = {"--layers": os.path.join(os.path.dirname(os.path.abspath(__file__)), "layers.json"), "--map": None}
    while len(arguments) > 1 and arguments[0] in options:
        options[arguments[0]], arguments = arguments[1], arguments[2:]
    if len(arguments) != 1:
        sys.exit(__doc__)
    layers_file = options["--layers"]
    build_dir = os.path.abspath(arguments[0])
    layout = json.load(open(layers_file))
    layers = layout["layers"]
    order = [library for _, libraries in layers for library in libraries]
    rank = {library: position for position, library in enumerate(order)}
    layer_of = {library: layer for layer, libraries in layers for library in libraries}
    names = {position: f"{library} ({layer_of[library]})" for library, position in rank.items()}
    line = [layer for layer, _ in layers].index(layout["presentation_line"])
    below_line = {library for _, libraries in layers[:line] for library in libraries}
    with tempfile.TemporaryDirectory() as graph_dir:
        configure(build_dir, graph_dir)
        links, widgets = read_link_graph(os.path.join(graph_dir, "libraries.dot"))
    source_root, sources = read_library_sources(build_dir, set(links))
    # Imported libraries without a namespace (OpenCV's opencv_core, ...) are
    # not the project's: only targets the project builds have sources here.
    links = {name: targets & set(sources) for name, targets in links.items() if name in sources}
    # The precompiled-header targets are a build step every target reuses, not a layer.
    links = {name: {target for target in targets if not target.startswith("TSPrecompiled")}
             for name, targets in links.items() if not name.startswith("TSPrecompiled")}

    failures = [f"{library} has no layer in {os.path.basename(layers_file)}"
                for library in sorted(set(links) - set(rank))]
    for index, (layer, libraries) in enumerate(layers):
        if index == line:
            print("-- presentation line: Qt Widgets from here up --")
        print(layer)
        for library in libraries:
            if library not in links:
                failures.append(f"{library} is listed but not built")
                continue
            below = sorted(links[library], key=lambda name: rank.get(name, -1), reverse=True)
            print(f"  {library} -> {' '.join(below) if below else '(Qt and system libraries only)'}")
            failures += [f"{library} links {target}, which is not below it" for target in below
                         if rank.get(target, len(order)) >= rank[library]]
            if library in below_line and reaches(links, library, widgets):
                failures.append(f"{library} reaches Qt Widgets below the presentation line")
    cycle = find_cycle(links)
    if cycle:
        failures.append("cycle: " + " -> ".join(cycle))
    failures += include_violations(source_root, {k: v for k, v in sources.items() if k in rank}, rank, names)

    if options["--map"]:
        with open(options["--map"], "w") as page:
            page.write(library_map(layers, line, links, sources))
    for failure in failures:
        print("error: " + failure, file=sys.stderr)
    print("layers: " + ("broken" if failures else "no cycle, every link and include points down"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
