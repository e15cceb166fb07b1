#!/usr/bin/env python3
"""Prints the graph of the project's libraries, layer by layer, lowest first,
and fails when a library links one of a higher layer, when the links form a
cycle, when a library has no place in LAYERS, or when a library's source
includes a header of a library above it.

Usage: check-layers.py BUILD_DIR

It re-runs CMake's configure step on BUILD_DIR to ask for the link graph
(--graphviz) and the sources of each target (the file API)."""

import json
import os
import re
import subprocess
import sys
import tempfile

# Lowest first. A library may link and include only the libraries listed
# before it; a new library gets its place here.
LAYERS = [
    ("platform", ["TSPlatform", "TSPlatformEngineArchive", "TSPlatformColor", "QKUIKit"]),
    ("tool records and tool", ["TSCLIShared", "TSDiffTool", "TSIntegrationSourceInfo"]),
    ("service requests of the extensions", ["TSExtensionKit"]),
    ("helper program", ["TessellariumLanternKit"]),
    ("Git service records, service and client", ["TGIRecords", "TGIService", "TSGitIntegration"]),
    ("foundation", ["VellFoundation"]),
    ("core", ["TSCore", "TSCoreEngineArchive"]),
    ("analytics and crash reports", ["TSAnalytics"]),
    ("software update", ["TSSoftwareUpdate"]),
    ("support and feedback mail", ["TSSupport"]),
    ("uikit", ["VellUIKit"]),
    ("outside programs", ["TSToolHelpers"]),
    ("PDF page reading on qpdf, loaded on first use", ["TSDrawablePDFReader"]),
    ("controls and settings", ["TSControls", "TSSettings", "TSDrawablePDF"]),
    ("image work on OpenCV, loaded on first use", ["TSImageOpenCV"]),
    ("scope engines", ["TSTextScope", "TSImageProcessing", "TSTextScopePrintPages"]),
    ("data model and plug-ins", ["TSDataModel", "TSExportSheet"]),
    ("Git history views", ["TSHistoryViews"]),
    ("commit summaries", ["TSCommitSummaries"]),
    ("documents and their windows", ["TSCLIServer", "TSDocument", "TSStaging", "TSChangesets"]),
    ("scopes", ["TSTextScopeContainers", "TSTextScopePanes", "TSTextScopeLayouts", "TSTextScopeData",
                "TSPixelInspector", "TSImageScope", "TSFolderScope", "TSTextScopePrinting"]),
    ("tool integration", ["TSToolIntegration"]),
    ("welcome window", ["TSWelcomeWindow"]),
    ("application", ["TSApplication"]),
]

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
    """Our libraries (no '::' in the name) and their direct links to each other."""
    text = open(dot_file).read()
    nodes = {}
    for node, label, shape in re.findall(r'"(node\d+)" \[ label = "([^"]+)", shape = (\w+) \]', text):
        # Qt's resource object libraries of a static library belong to it.
        if shape in LIBRARY_SHAPES and "::" not in label and not QT_RESOURCES.search(label):
            nodes[node] = label
    links = {name: set() for name in nodes.values()}
    for source, target in re.findall(r'"(node\d+)" -> "(node\d+)"', text):
        if source in nodes and target in nodes:
            links[nodes[source]].add(nodes[target])
    return links


def read_library_sources(build_dir, libraries):
    """Each library's source files, as paths inside the source tree."""
    reply = os.path.join(build_dir, ".cmake", "api", "v1", "reply")
    index = max(f for f in os.listdir(reply) if f.startswith("index-"))
    codemodel_file = json.load(open(os.path.join(reply, index)))["reply"]["codemodel-v2"]["jsonFile"]
    codemodel = json.load(open(os.path.join(reply, codemodel_file)))
    sources = {}
    for target in codemodel["configurations"][0]["targets"]:
        if target["name"] in libraries:
            detail = json.load(open(os.path.join(reply, target["jsonFile"])))
            sources[target["name"]] = [s["path"] for s in detail["sources"] if not s.get("isGenerated")]
    return codemodel["paths"]["source"], sources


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
                    ranks[candidate] = rank[library]
            folder = os.path.dirname(path)
            folder_ranks[folder] = min(folder_ranks.get(folder, rank[library]), rank[library])
    for folder, folder_rank in folder_ranks.items():
        for name in os.listdir(os.path.join(source_root, folder) or source_root):
            path = os.path.join(folder, name)
            if name.endswith(".h") and path not in ranks:
                ranks[path] = folder_rank
    return ranks


def include_violations(source_root, sources, rank, names):
    ranks = file_ranks(source_root, sources, rank)
    by_basename = {}
    for path in ranks:
        by_basename.setdefault(os.path.basename(path), []).append(path)
    violations = []
    for library, paths in sources.items():
        for path in paths:
            stem, _ = os.path.splitext(path)
            for including in {path, stem + ".h"}:
                full = os.path.join(source_root, including)
                if not os.path.exists(full):
                    continue
                for header in INCLUDE.findall(open(full, errors="replace").read()):
                    for included in by_basename.get(os.path.basename(header), []):
                        if ranks[included] > rank[library]:
                            violations.append(f"{including} ({library}) includes {included} (of {names[ranks[included]]}, above it)")
    return sorted(set(violations))


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    build_dir = os.path.abspath(sys.argv[1])
    order = [library for _, libraries in LAYERS for library in libraries]
    rank = {library: position for position, library in enumerate(order)}
    names = dict(enumerate(order))
    with tempfile.TemporaryDirectory() as graph_dir:
        configure(build_dir, graph_dir)
        links = read_link_graph(os.path.join(graph_dir, "libraries.dot"))
    source_root, sources = read_library_sources(build_dir, set(links))
    # Imported libraries without a namespace (OpenCV's opencv_core, ...) are
    # not the project's: only targets the project builds have sources here.
    links = {name: targets & set(sources) for name, targets in links.items() if name in sources}
    # The precompiled-header targets are a build step every target reuses, not a layer.
    links = {name: {target for target in targets if not target.startswith("TSPrecompiled")}
             for name, targets in links.items() if not name.startswith("TSPrecompiled")}

    failures = [f"{library} has no layer in {os.path.basename(__file__)}" for library in sorted(set(links) - set(rank))]
    for layer, libraries in LAYERS:
        print(layer)
        for library in libraries:
            if library not in links:
                failures.append(f"{library} is listed but not built")
                continue
            below = sorted(links[library], key=lambda name: rank.get(name, -1), reverse=True)
            print(f"  {library} -> {' '.join(below) if below else '(Qt and system libraries only)'}")
            failures += [f"{library} links {target}, which is not below it" for target in below
                         if rank.get(target, len(order)) >= rank[library]]
    cycle = find_cycle(links)
    if cycle:
        failures.append("cycle: " + " -> ".join(cycle))
    failures += include_violations(source_root, {k: v for k, v in sources.items() if k in rank}, rank, names)

    for failure in failures:
        print("error: " + failure, file=sys.stderr)
    print("library layers: " + ("broken" if failures else "no cycle, every link and include points down"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
