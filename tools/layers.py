#!/usr/bin/env python3
"""Holds the sources and the build to the layers of tools/layers.txt.

  layers.py includes TABLE SRC_DIR          every include is one the table allows
  layers.py links TABLE LINK_GRAPH          every library and test program links
                                            only what the table allows
  layers.py match TABLE SRC_DIR LINK_GRAPH  an include across libraries is of a
                                            library the includer links

LINK_GRAPH is the build's own (link_graph.txt in the build folder): one line per
target, "name: dependency;dependency;...". Each fault is printed with the file
and line it is on; the exit status is 1 when there is any.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# The outside libraries the table names, by how their headers begin.
EXTERNAL = [("SDL", "<SDL>"), ("png.h", "<png>"), ("nlohmann/", "<json>"), ("emscripten", "<emscripten>")]
SDL_TARGETS = ("PkgConfig::SDL2",)


def read_table(path):
    units, links = {}, {}
    with open(path, encoding="utf-8") as f:
        for n, raw in enumerate(f, 1):
            line = raw.split("#", 1)[0].strip()
            if not line:
                continue
            head, sep, tail = line.partition(":")
            words = head.split()
            if not sep or not words:
                sys.exit(f"{path}:{n}: not 'unit library : includes' or 'link target : links'")
            if words[0] == "link" and len(words) == 2:
                links[words[1]] = set(tail.split())
            elif len(words) == 2:
                units[words[0]] = (words[1], set(tail.split()))
            else:
                sys.exit(f"{path}:{n}: not 'unit library : includes' or 'link target : links'")
    return units, links


def unit_of(path, units):
    """The longest unit that holds a path of src/ (without its extension)."""
    stem = os.path.splitext(path)[0]
    best = None
    for u in units:
        if (stem == u or stem.startswith(u + "/")) and (best is None or len(u) > len(best)):
            best = u
    return best


def includes(src):
    """(file, line number, unit-relative target) for every include of src/ that
    names a folder of src/, the generated settings or an outside library."""
    for root, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, src)
            with open(path, encoding="utf-8", errors="replace") as f:
                for n, line in enumerate(f, 1):
                    m = INCLUDE.match(line)
                    if not m:
                        continue
                    kind, target = m.groups()
                    if kind == "<":
                        for prefix, token in EXTERNAL:
                            if target.startswith(prefix):
                                yield rel, n, target, token
                        continue
                    if "/" not in target:
                        beside = os.path.join(os.path.dirname(rel), target)
                        if os.path.exists(os.path.join(src, beside)):
                            yield rel, n, target, ("file", beside)
                        else:
                            yield rel, n, target, target  # game_config.h
                        continue
                    yield rel, n, target, ("file", target)


def resolved(token, units):
    if isinstance(token, tuple):
        return unit_of(token[1], units)
    return token


def may_include(mine, theirs, units, src):
    """A unit may include what its line names; a unit that is one file (the
    rules of the board) counts as its folder's too, to the folder itself and to
    every unit that may include the folder."""
    allowed = units[mine][1]
    if theirs in allowed:
        return True
    if theirs.startswith("<") or os.path.isdir(os.path.join(src, theirs)):
        return False
    folder = os.path.dirname(theirs)
    return folder == mine or folder in allowed


def check_includes(units, src):
    faults = []
    seen_dirs = set()
    for root, _, files in os.walk(src):
        if any(f.endswith((".h", ".cpp")) for f in files):
            seen_dirs.add(os.path.relpath(root, src))
    for d in sorted(seen_dirs):
        if unit_of(d + "/x", units) is None:
            faults.append(f"src/{d}/: a folder the table does not place")
    for rel, n, target, token in includes(src):
        mine = unit_of(rel, units)
        if mine is None:
            continue  # reported above
        theirs = resolved(token, units)
        if theirs == mine:
            continue
        if theirs is None:
            faults.append(f'src/{rel}:{n}: includes "{target}", which is in no unit of the table')
        elif not may_include(mine, theirs, units, src):
            allowed = " ".join(sorted(units[mine][1])) or "nothing outside itself"
            faults.append(f'src/{rel}:{n}: includes "{target}" ({theirs}); {mine} may include {allowed}')
    return faults


def read_graph(path):
    graph = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            name, sep, deps = line.strip().partition(":")
            if sep:
                graph[name.strip()] = [d for d in deps.strip().split(";") if d]
    return graph


def project_deps(deps, graph):
    out = set()
    for d in deps:
        if d in SDL_TARGETS:
            out.add("<SDL>")
        elif d in graph and (d.startswith("oi_") or d.startswith("test_")):
            out.add(d)
    return out


def closure(target, graph):
    seen, todo = set(), [target]
    while todo:
        t = todo.pop()
        for d in project_deps(graph.get(t, []), graph):
            if d not in seen:
                seen.add(d)
                if d in graph:
                    todo.append(d)
    return seen


def check_links(links, graph):
    faults = []
    for t in sorted(graph):
        if not (t.startswith("oi_") or t.startswith("test_")):
            continue
        if t not in links:
            faults.append(f"{t}: a library or test program the table does not place")
            continue
        for d in sorted(project_deps(graph[t], graph) - links[t]):
            allowed = " ".join(sorted(links[t])) or "nothing of the project"
            faults.append(f"{t}: links {d}; it may link {allowed}")
    for t in sorted(set(links) - set(graph)):
        faults.append(f"{t}: in the table but not in the build")
    return faults


def check_match(units, src, graph):
    faults = []
    for rel, n, target, token in includes(src):
        mine = unit_of(rel, units)
        theirs = resolved(token, units)
        if mine is None or theirs is None or theirs == mine:
            continue
        lib = units[mine][0]
        if lib == "-":
            continue
        if theirs == "<SDL>":
            need = "<SDL>"
        elif theirs in units:
            need = units[theirs][0]
        else:
            continue  # the generated settings and header-only libraries
        if need in ("-", lib):
            continue
        if need not in closure(lib, graph):
            faults.append(f'src/{rel}:{n}: includes "{target}" of {need}, which {lib} does not link')
    return faults


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    mode, table = argv[1], argv[2]
    units, links = read_table(table)
    if mode == "includes" and len(argv) == 4:
        faults = check_includes(units, argv[3])
    elif mode == "links" and len(argv) == 4:
        faults = check_links(links, read_graph(argv[3]))
    elif mode == "match" and len(argv) == 5:
        faults = check_match(units, argv[3], read_graph(argv[4]))
    else:
        sys.exit(__doc__)
    for f in faults:
        print(f)
    if faults:
        print(f"{len(faults)} against the layers of {table}")
        return 1
    print(f"{mode}: as the layers of {table} allow")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
