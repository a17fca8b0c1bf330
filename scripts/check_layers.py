#!/usr/bin/env python3
"""Keeps the layers apart: fails when a file crosses the wall between engine, game and app.

- src/platform (the engine) includes nothing from src/game or src/app;
- src/game includes no SDL, Box2D or SQLite header, directly or through a header it includes;
- the engine's render code knows no UI widgets (src/platform/render includes nothing from
  src/platform/ui).

Usage: check_layers.py SOURCE_DIR   (the folder that holds src/); prints each crossing, exits 1.
       check_layers.py --self-test   checks that each kind of crossing is caught in a small tree.
"""
import re
import sys
import tempfile
from pathlib import Path

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
THIRD_PARTY = re.compile(r'^(SDL2?/|SDL[_.]|box2d/|sqlite3)')


def includes(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    return [name for _, name in INCLUDE.findall(text)]


def crossings_in(root):
    src = root / "src"
    files = sorted(p for p in src.rglob("*") if p.suffix in (".h", ".hpp", ".cpp"))
    graph = {p.relative_to(src).as_posix(): includes(p) for p in files}
    crossings = []

    for name, targets in graph.items():
        for target in targets:
            if name.startswith("platform/") and target.startswith(("game/", "app/")):
                crossings.append(f"{name}: the engine includes {target}")
            if name.startswith("platform/render/") and target.startswith("platform/ui/"):
                crossings.append(f"{name}: render includes the UI widget {target}")

    # What a game file sees, through every header of the tree it pulls in.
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

    return crossings, len(graph)


# A small tree: one clean file of each layer, and one file for each kind of crossing.
SELF_TEST_TREE = {
    "platform/core/Clean.h": '#include <vector>\n',
    "platform/physics/Private.h": '#include <box2d/box2d.h>\n',
    "game/Clean.cpp": '#include "platform/core/Clean.h"\n',
    "app/Clean.cpp": '#include <SDL2/SDL.h>\n#include "game/Clean.h"\n',
    "platform/scene/SeesGame.cpp": '#include "game/Clean.h"\n',
    "platform/engine/SeesApp.h": '#include "app/Clean.h"\n',
    "platform/render/SeesUi.cpp": '#include "platform/ui/Button.h"\n',
    "game/SeesSdl.cpp": '#include <SDL2/SDL_ttf.h>\n',
    "game/SeesSqlite.h": '#include <sqlite3.h>\n',
    "game/SeesBox2dThroughEngine.cpp": '#include "platform/physics/Private.h"\n',
}
SELF_TEST_CAUGHT = ["platform/scene/SeesGame.cpp", "platform/engine/SeesApp.h", "platform/render/SeesUi.cpp",
                    "game/SeesSdl.cpp", "game/SeesSqlite.h", "game/SeesBox2dThroughEngine.cpp"]


def self_test():
    with tempfile.TemporaryDirectory() as folder:
        root = Path(folder)
        for name, text in SELF_TEST_TREE.items():
            (root / "src" / name).parent.mkdir(parents=True, exist_ok=True)
            (root / "src" / name).write_text(text)
        crossings, _ = crossings_in(root)
    caught = sorted({line.split(":")[0] for line in crossings})
    if caught != sorted(SELF_TEST_CAUGHT):
        print("expected crossings in", sorted(SELF_TEST_CAUGHT), "found", caught)
        return 1
    print(f"all {len(caught)} kinds of crossing are caught")
    return 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == "--self-test":
        return self_test()
    crossings, files = crossings_in(Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve())
    for line in crossings:
        print(line)
    if crossings:
        print(f"{len(crossings)} crossing(s) of the wall between engine, game and app")
        return 1
    print(f"{files} files keep to their layers")
    return 0


if __name__ == "__main__":
    sys.exit(main())
