#!/usr/bin/env python3
"""Keeps the layers apart: fails when a file crosses the wall between protocol, engine, game, app
and board, when a folder includes a folder above it, when folders include each other in a cycle,
when a file reaches another module's internal header, or when the engine gains mutable static data.

- The trees build on each other as TREES says: the game on the engine, the app on the game, the
  board service only on the protocol library it shares with the engine's board client, and the
  board's replay verifier on the app (the game's own simulation) and the board.
- Inside the engine and the game, each folder includes only folders lower in ENGINE_ORDER and
  GAME_ORDER (or itself); folders named together in one entry are one layer. Every folder is in
  its order, so a new folder says where it goes.
- The folder graph (printed on every run) has no cycle.
- A header under `<module>/internal/` is included only by that module and by its tests.
- src/game includes no SDL, Box2D or SQLite header, directly or through a header it includes.
- src/platform declares no mutable static data (static, thread_local or at namespace scope) outside
  the files named in STATIC_HOLDERS: process state lives in the Runtime (platform/core/Runtime.h).

Usage: check_layers.py SOURCE_DIR   (the folder that holds src/); prints the folder graph and each
                                    crossing, exits 1 on any.
       check_layers.py --self-test   checks that each kind of crossing is caught in a small tree.
"""
import re
import sys
import tempfile
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
THIRD_PARTY = re.compile(r'^(SDL2?/|SDL[_.]|box2d/|sqlite3)')

# Which tree may include which (besides itself).
TREES = {
    "protocol": [],
    "platform": ["protocol"],
    "game": ["platform"],
    "app": ["game", "platform"],
    "board": ["protocol"],
    "verify": ["app", "game", "platform", "board", "protocol"],
}

# The engine's folders, lowest first: the core, the scene with its routines, the frame loop, the
# modules that plug into it, the wiring, and the drivers on top.
ENGINE_ORDER = [
    "core",
    "scene",
    "engine",
    ("prefs", "physics", "audio", "input"),
    "render",
    "ui",
    "services",
    "setup",
    "window",
    "replay",
]

# The game's folders, lowest first: the field's geometry, the art, the shared UI kit, the counters,
# the effects and sounds (which count what they play); then the play, a folder a layer: the run's flow (state, score, events), the balls,
# the power-ups that act on them, the shop, the services and the screens that show it all; the
# run's digest; and on top the scene builders that put it together. Where a lower play folder
# must reach a higher one (the flow showing a screen), it owns a link that the scene fills in
# (game/scene/PlayLinks).
GAME_ORDER = [
    "layout",
    "art",
    "kit",
    "stats",
    "feedback",
    "gameflow",
    "balls",
    "powerups",
    "shop",
    "services",
    "screens",
    "replay",
    "scene",
]

ORDERS = {"platform": ENGINE_ORDER, "game": GAME_ORDER}

# Where the engine may keep mutable static data, and why. Process state (input, screen, focus,
# preferences, data folder, clock, clipboard, opened URLs and folders, settings, scores, the seeded
# random source, volume, the physics layer table) lives in the Runtime; anything else process-wide is named here on purpose.
STATIC_HOLDERS = {
    "platform/core/Runtime.cpp": "the owner: the current runtime and the record slots",
    "platform/core/Log.cpp": "the log's sink and capture, reached from every thread, before and after any runtime",
    "platform/core/BlockPool.cpp": "the free blocks of small allocations: a cache, not state",
    "platform/engine/Engine.h": "the running engine",
    "platform/scene/RoutineScheduler.h": "the running engine's routine scheduler",
    "platform/scene/internal/CloneContext.h": "the clone in progress, per thread",
    "platform/render/internal/BandWorkers.cpp": "the drawing's worker threads, and whether this thread runs one of their pieces",
    "platform/render/RenderRegistry.cpp": "which components of the scene draw",
    "platform/render/Sprite.cpp": "the next sprite identity",
    "platform/render/SpriteFactory.cpp": "the sprites made once and shared",
    "platform/services/PostQueue.cpp": "the frame thread's post queue, which other threads post to",
    "platform/window/internal/X11Watch.cpp": "what Xlib's error handler, a C callback, reports",
}

COMMENT = re.compile(r'//[^\n]*|/\*.*?\*/', re.DOTALL)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')
# `static` or `thread_local` data that is not const: a name followed by =, ;, { or [, not by (;
# and data at namespace scope (the house style does not indent namespaces) that is not const.
MUTABLE_STATIC = re.compile(
    r'^\s*(?:static\s+(?:inline\s+)?|thread_local\s+|static\s+thread_local\s+)'
    r'(?!constexpr\b|const\b|consteval\b|inline\s+const|inline\s+constexpr|thread_local\s+const)'
    r'[\w:<>,\s\*&]*?\b(\w+)\s*(?:=|;|\{|\[)', re.MULTILINE)
GLOBAL_DATA = re.compile(
    r'^(?!(?:const|constexpr|consteval|constinit\s+const|inline\s+const|inline\s+constexpr|static|using|namespace'
    r'|struct|class|enum|union|template|typedef|extern|return|friend|public|private|protected|case|default)\b)'
    r'(?:inline\s+|thread_local\s+|constinit\s+)?[A-Za-z_][\w:<>,\s\*&]*?\b(\w+)\s*(?:=[^=]|;|\{|\[)', re.MULTILINE)


def includes(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    return [name for _, name in INCLUDE.findall(text)]


def folder_of(name):
    """The folder a file (or an include) belongs to: `platform/render`, `game/kit`, `app`."""
    parts = name.split("/")
    if parts[0] in ORDERS and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def layer_of(folder):
    """(tree, rank) of a folder in its tree's order, rank None when the order lacks it."""
    tree, _, sub = folder.partition("/")
    if tree not in ORDERS:
        return tree, 0
    for rank, entry in enumerate(ORDERS[tree]):
        if sub == entry or (isinstance(entry, tuple) and sub in entry):
            return tree, rank
    return tree, None


def node_of(folder):
    """The node a folder is in the folder graph: folders of one layer are one node."""
    tree, rank = layer_of(folder)
    if tree in ORDERS and rank is not None and isinstance(ORDERS[tree][rank], tuple):
        return tree + "/{" + ",".join(ORDERS[tree][rank]) + "}"
    return folder


def internal_module(target):
    """The module that owns an internal header (`platform/render`), or None."""
    parts = target.split("/")
    if "internal" in parts[1:-1]:
        return "/".join(parts[:parts.index("internal")])
    return None


def folder_graph(graph):
    edges = {}
    for name, targets in graph.items():
        source = node_of(folder_of(name))
        edges.setdefault(source, set())
        for target in targets:
            if target in graph:
                destination = node_of(folder_of(target))
                if destination != source:
                    edges[source].add(destination)
    return edges


def cycles_of(edges):
    """The strongly connected parts of more than one node (Tarjan)."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for nxt in sorted(edges.get(node, ())):
            if nxt not in index:
                visit(nxt)
                low[node] = min(low[node], low[nxt])
            elif nxt in on_stack:
                low[node] = min(low[node], index[nxt])
        if low[node] == index[node]:
            part = []
            while True:
                top = stack.pop()
                on_stack.discard(top)
                part.append(top)
                if top == node:
                    break
            if len(part) > 1:
                found.append(sorted(part))

    for node in sorted(edges):
        if node not in index:
            visit(node)
    return found


def tree_crossings(graph):
    crossings = []
    for name, targets in graph.items():
        source = folder_of(name)
        tree, rank = layer_of(source)
        if rank is None:
            crossings.append(f"{name}: the folder {source} is not in the folder order")
        for target in targets:
            if target not in graph and not target.startswith(tuple(TREES)):
                continue
            target_tree, target_rank = layer_of(folder_of(target))
            if target_tree != tree and target_tree not in TREES.get(tree, []):
                crossings.append(f"{name}: {tree} includes {target}")
            elif target_tree == tree and rank is not None and target_rank is not None and target_rank > rank:
                crossings.append(f"{name}: {source} includes the higher folder {folder_of(target)} ({target})")
    return crossings


def internal_crossings(root):
    crossings = []
    for folder in ("src", "tests", "examples", "bench", "tools"):
        for path in sorted((root / folder).rglob("*")):
            if path.suffix not in (".h", ".hpp", ".cpp"):
                continue
            rel = path.relative_to(root / folder).as_posix() if folder in ("src", "tests") else None
            for target in includes(path):
                module = internal_module(target)
                if module and not (rel and (rel + "/").startswith(module + "/")):
                    crossings.append(f"{folder}/{path.relative_to(root / folder).as_posix()}: "
                                     f"includes {target}, internal to {module}")
    return crossings


def static_crossings(src):
    crossings = []
    for path in sorted((src / "platform").rglob("*")):
        if path.suffix not in (".h", ".hpp", ".cpp"):
            continue
        name = path.relative_to(src).as_posix()
        if name in STATIC_HOLDERS:
            continue
        text = STRING.sub('""', COMMENT.sub("", path.read_text(encoding="utf-8", errors="replace")))
        for match in list(MUTABLE_STATIC.finditer(text)) + list(GLOBAL_DATA.finditer(text)):
            if match.group(1) != "operator":
                crossings.append(f"{name}: mutable static data '{match.group(1)}' outside the Runtime and the named holders")
    return crossings


def third_party_crossings(graph):
    crossings = []
    reached = {}

    def third_party_reached(name, trail):
        if name in reached:
            return reached[name]
        reached[name] = None  # include cycles end here
        found = None
        for target in graph.get(name, []):
            if THIRD_PARTY.match(target):
                found = trail + [name, "<" + target + ">"]
                break
            if target in graph and target.endswith((".h", ".hpp")):
                deeper = third_party_reached(target, trail + [name])
                if deeper:
                    found = deeper
                    break
        reached[name] = found
        return found

    for name in graph:
        if name.startswith("game/"):
            reached.clear()
            chain = third_party_reached(name, [])
            if chain:
                crossings.append(f"{name}: the game reaches a third-party header: " + " -> ".join(chain))
    return crossings


def crossings_in(root):
    src = root / "src"
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".hpp", ".cpp"))
    graph = {p.relative_to(src).as_posix(): includes(p) for p in files}
    edges = folder_graph(graph)
    crossings = tree_crossings(graph) + internal_crossings(root) + third_party_crossings(graph)
    crossings += static_crossings(src)
    for part in cycles_of(edges):
        crossings.append("cycle: the folders " + " <-> ".join(part) + " include each other")
    return crossings, edges, len(graph)


# A small tree: clean files of each layer, and one file (or folder pair) for each kind of crossing.
SELF_TEST_TREE = {
    "platform/core/Clean.h": '#include <vector>\nstatic constexpr int kLimit = 3;\n',
    "platform/physics/Private.h": '#include <box2d/box2d.h>\n#include "platform/core/Clean.h"\n',
    "platform/render/internal/Batch.h": '#pragma once\n',
    "platform/render/Painter.cpp": '#include "platform/render/internal/Batch.h"\n',
    "game/layout/Clean.h": '#include "platform/core/Clean.h"\n',
    "game/stats/Clean.cpp": '#include "game/layout/Clean.h"\n',
    "app/Clean.cpp": '#include <SDL2/SDL.h>\n#include "game/layout/Clean.h"\n',
    "protocol/Signature.cpp": '#include <openssl/hmac.h>\n',
    "board/Clean.cpp": '#include "protocol/Signature.h"\n',
    "platform/scene/SeesGame.cpp": '#include "game/layout/Clean.h"\n',
    "platform/engine/SeesApp.h": '#include "app/Clean.h"\n',
    "platform/render/SeesUi.cpp": '#include "platform/ui/Button.h"\n',
    "game/art/SeesSdl.cpp": '#include <SDL2/SDL_ttf.h>\n',
    "game/art/SeesSqlite.h": '#include <sqlite3.h>\n',
    "game/art/SeesBox2dThroughEngine.cpp": '#include "platform/physics/Private.h"\n',
    "game/art/SeesApp.cpp": '#include "app/Clean.h"\n',
    "game/art/SeesInternal.cpp": '#include "platform/render/internal/Batch.h"\n',
    "board/SeesEngine.cpp": '#include "platform/core/Clean.h"\n',
    "platform/services/SeesInternal.cpp": '#include "platform/render/internal/Batch.h"\n',
    "platform/ui/Button.h": '#pragma once\nclass Button {\n    static inline int pressed_ = 0;\n};\n',
    "platform/audio/Mixer.cpp": 'namespace {\nstatic std::vector<int> voices;\n}\n',
    "platform/audio/Volume.cpp": 'namespace platform {\nfloat volume = 1.0f;\nconst float kFull = 1.0f;\n}\n',
    "platform/input/Keys.cpp": 'Keys& Keys::operator=(const Keys& other) { return *this; }\nconst Keys Keys::kNone{};\n',
    # Two folders that are in no order yet and include each other: a cycle.
    "game/nowhere/X.h": '#include "game/elsewhere/Y.h"\n',
    "game/elsewhere/Y.h": '#include "game/nowhere/X.h"\n',
    # Folders of one layer may include each other.
    "platform/prefs/Reads.cpp": '#include "platform/input/Pointer.h"\n',
    "platform/input/Pointer.h": '#include "platform/prefs/Reads.h"\n',
    "platform/prefs/Reads.h": '#pragma once\n',
    # A play folder that includes a higher one (the balls reaching the shop).
    "game/balls/Ball.cpp": '#include "game/shop/Shop.h"\n',
    "game/shop/Shop.h": '#pragma once\n',
}
SELF_TEST_CAUGHT = [
    "platform/scene/SeesGame.cpp", "platform/engine/SeesApp.h", "platform/render/SeesUi.cpp",
    "game/art/SeesSdl.cpp", "game/art/SeesSqlite.h", "game/art/SeesBox2dThroughEngine.cpp",
    "game/art/SeesApp.cpp", "game/balls/Ball.cpp", "src/game/art/SeesInternal.cpp", "board/SeesEngine.cpp",
    "src/platform/services/SeesInternal.cpp", "platform/ui/Button.h", "platform/audio/Mixer.cpp",
    "platform/audio/Volume.cpp",
    "game/nowhere/X.h", "game/elsewhere/Y.h",
    "cycle",  # the folder pair game/nowhere <-> game/elsewhere
    "tests/platform/ui/UsesRenderInternal.cpp",
]
SELF_TEST_TESTS = {
    "platform/render/PainterTest.cpp": '#include "platform/render/internal/Batch.h"\n',
    "platform/ui/UsesRenderInternal.cpp": '#include "platform/render/internal/Batch.h"\n',
}


def self_test():
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for base, tree in (("src", SELF_TEST_TREE), ("tests", SELF_TEST_TESTS)):
            for name, text in tree.items():
                (root / base / name).parent.mkdir(parents=True, exist_ok=True)
                (root / base / name).write_text(text)
        crossings, edges, _ = crossings_in(root)
    caught = sorted({line.split(":")[0] for line in crossings})
    if caught != sorted(SELF_TEST_CAUGHT):
        print("expected crossings in", sorted(SELF_TEST_CAUGHT))
        print("found", caught)
        for line in crossings:
            print("  ", line)
        return 1
    cycles = [line for line in crossings if line.startswith("cycle")]
    if len(cycles) != 1 or "game/nowhere" not in cycles[0] or "game/elsewhere" not in cycles[0]:
        print("expected one cycle, game/elsewhere <-> game/nowhere; found", cycles)
        return 1
    print(f"all {len(caught)} kinds of crossing are caught")
    return 0


def print_graph(edges):
    print("The folder graph (each folder and the folders it includes):")
    for node in sorted(edges):
        print(f"  {node} -> " + (", ".join(sorted(edges[node])) or "nothing"))


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    if "--self-test" in sys.argv:
        return self_test()
    crossings, edges, files = crossings_in(Path(args[0] if args else ".").resolve())
    print_graph(edges)
    for line in crossings:
        print(line)
    if crossings:
        print(f"{len(crossings)} crossing(s) of the layers")
        return 1
    print(f"{files} files keep to their layers; the folder graph has no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
