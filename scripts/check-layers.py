#!/usr/bin/env python3
"""Prints the graph of the project's libraries, layer by layer, lowest first,
and fails when a library links one of a higher layer, when the links form a
cycle, when a library has no place in LAYERS, or when a library's source
includes a header of a library above it. Then it checks the folders of
Source/ the same way: a file includes headers of its own folder and of the
folders below it only (FOLDER_LAYERS), and the folders form no circle.

Usage: check-layers.py BUILD_DIR
       check-layers.py --folders CHECKOUT     (the folders only: CHECKOUT holds Source/)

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
    ("web pages on Qt WebEngine, loaded on first use", ["TSWebContentView"]),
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

# The folders of Source/, lowest first. A file may include the headers of its
# own folder (any subfolder) and of the folders of the ranks before it;
# folders of one rank may include each other, but never in a circle. A new
# folder gets its place here. A subfolder listed on its own has its own
# place: the URL helpers of the data model live under Source/Application.
FOLDER_LAYERS = [
    ("analytics, software update, support: no folder of their own below them",
     ["Analytics", "Software Update", "Support"]),
    ("the environment outside programs are started with", ["Controls/Task Launch"]),
    ("outside programs: the terminals, text editors and helper applications",
     ["Tool Integration/Helpers"]),
    ("controls", ["Controls"]),
    ("the file-system events the data model's file queue and the Git client watch",
     ["Data Model/TSFileQueue/File System Events"]),
    ("the data model's URL helpers", ["Application/NSURL+GRNLAdditions"]),
    ("Git client and tool integration", ["Git Client", "Tool Integration"]),
    ("settings", ["Settings"]),
    ("the undo history of each compared pair of files, kept by the data model's file lists", ["Document/Undo"]),
    ("data model", ["Data Model"]),
    ("history", ["History"]),
    ("commit summaries", ["Commit Summaries"]),
    ("what documents, scopes and changesets share of each other and of the document"
     " window: the scopes' protocols and class registry, the changeset file stepper,"
     " the names of the main menu's menus, the drop delegate, container views and toolbar composition",
     ["Scopes/Scope Interfaces", "Changesets/File Stepper", "Application/Document Window Parts"]),
    ("the changeset items, which a merge document holds too, and what a changeset document tells its window's title",
     ["Changesets/Changeset Items"]),
    ("documents, staging, the file shelf: no window of the application", ["Document"]),
    ("the git command line that opens changeset documents and reports why one did not open",
     ["Git Client/Command Line Interface"]),
    ("scopes", ["Scopes"]),
    ("changesets", ["Changesets"]),
    ("application: the program, its windows, menus and welcome window", ["Application"]),
]
# Sample files the examples copy for the user, not the program's sources.
NOT_SOURCES = {"Example Content"}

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


def folder_of(path, placed):
    """The folder of FOLDER_LAYERS a file belongs to: the longest one that holds
    it (a subfolder placed on its own), else its top folder."""
    parts = path.split(os.sep)[:-1]
    for length in range(len(parts), 1, -1):
        if os.path.join(*parts[:length]) in placed:
            return os.path.join(*parts[:length])
    return parts[0]


def source_folders_files(source_root, placed):
    """Each header's paths by its name, and every C++ file with its folder."""
    headers, files = {}, []
    top = os.path.join(source_root, "Source")
    for directory, subdirectories, names in os.walk(top):
        subdirectories[:] = sorted(d for d in subdirectories if d not in NOT_SOURCES)
        for name in sorted(names):
            path = os.path.relpath(os.path.join(directory, name), top)
            if os.sep not in path:
                continue
            folder = folder_of(path, placed)
            # A configured header takes the name its template gives it.
            header = name[:-len(".in")] if name.endswith(".h.in") else name
            if header.endswith(".h"):
                headers.setdefault(header, []).append(path)
            if name.endswith((".h", ".cpp")):
                files.append((path, folder))
    return headers, files


def folder_includes(source_root, headers, files, placed):
    """(including file, line, included header, its folder, their folder) of every
    include of a header that lies in another folder of Source/."""
    top = os.path.join(source_root, "Source")
    includes = []
    for path, folder in files:
        for number, line in enumerate(open(os.path.join(top, path), errors="replace"), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            candidates = headers.get(os.path.basename(match.group(1)), [])
            beside = os.path.join(os.path.dirname(path), os.path.basename(match.group(1)))
            # The compiler looks beside the including file first.
            included = beside if beside in candidates else (candidates[0] if candidates else None)
            if included and folder_of(included, placed) != folder:
                includes.append((path, number, included, folder, folder_of(included, placed)))
    return includes


def check_folders(source_root):
    """The failures of the folder order; prints the folders in their order."""
    # Given Source/ itself, or any folder without it, there would be nothing
    # to check and the check would pass.
    if not os.path.isdir(os.path.join(source_root, "Source")):
        return [f"{source_root} holds no Source/ folder: give the folder of the checkout"]
    rank = {folder: position for position, (_, folders) in enumerate(FOLDER_LAYERS) for folder in folders}
    headers, files = source_folders_files(source_root, rank)
    present = sorted({folder for _, folder in files})
    failures = [f"Source/{folder} has no place in FOLDER_LAYERS" for folder in present if folder not in rank]
    links = {}
    for path, number, included, folder, target in folder_includes(source_root, headers, files, rank):
        if folder not in rank or target not in rank:
            continue
        if rank[target] > rank[folder]:
            failures.append(f"Source/{path}:{number}: includes {included} (Source/{target} is above Source/{folder})")
        links.setdefault(folder, set()).add(target)
    cycle = find_cycle({folder: links.get(folder, set()) for folder in rank})
    if cycle:
        failures.append("circle of folders: " + " -> ".join(cycle))
    print("folders of Source/, lowest first")
    for layer, folders in FOLDER_LAYERS:
        print(f"  {layer}: {', '.join(folders)}")
    return failures


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "--folders":
        failures = check_folders(os.path.abspath(sys.argv[2]))
        for failure in failures:
            print("error: " + failure, file=sys.stderr)
        print("folder layers: " + ("broken" if failures else "no circle, every include points down"))
        return 1 if failures else 0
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
    failures += check_folders(source_root)

    for failure in failures:
        print("error: " + failure, file=sys.stderr)
    print("library and folder layers: " + ("broken" if failures else "no cycle, every link and include points down"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
