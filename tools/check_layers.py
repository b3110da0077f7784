#!/usr/bin/env python3
"""Keeps the layers apart: app -> game -> suite -> sdk -> engine, each reaching only down.

A file's top folder is its layer. Its project includes ("engine/...", "game/...") may name only the
layers below it, and game code reaches the suite only through the facade headers. Tests and test
fixtures of a layer may also set up the layers below the one they test (a game test builds the
suite's managers to see what the game asked of them). Game code uses no engine `detail::` names.

    python3 tools/check_layers.py          # exit 1 and one line per breach
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# What each layer's own code may include.
ALLOWED = {
    "engine": {"engine"},
    "sdk": {"engine", "sdk"},
    "suite": {"engine", "sdk", "suite"},
    "game": {"engine", "game"},
    "app": {"engine", "sdk", "suite", "game", "app"},
}
# The suite's face towards the game: the calls and the types they take and return.
FACADE = {"suite/plugins/TolmoFacade.h", "suite/plugins/TolmoTypes.h"}
# Tests may reach further down, never up.
TEST_ALLOWED = {
    "engine": {"engine"},
    "sdk": {"engine", "sdk"},
    "suite": {"engine", "sdk", "suite"},
    "game": {"engine", "sdk", "suite", "game"},
    "app": ALLOWED["app"],
}

INCLUDE = re.compile(r'^\s*#\s*include\s*[<"]([^">]+)[">]', re.MULTILINE)
DETAIL = re.compile(r"\bdetail::")
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)


def is_test(path: pathlib.Path) -> bool:
    name = path.name
    return (name.endswith("_test.cpp") or name.endswith("Testing.h") or "testing" in path.parts
            or "testdata" in path.parts)


def breaches(path: pathlib.Path):
    rel = path.relative_to(ROOT)
    layer = rel.parts[0]
    text = path.read_text(encoding="utf-8", errors="replace")
    test = is_test(rel)
    allowed = (TEST_ALLOWED if test else ALLOWED)[layer]
    for match in INCLUDE.finditer(text):
        target = match.group(1)
        top = target.split("/", 1)[0]
        if top not in ALLOWED:
            continue  # a library or standard header
        line = text.count("\n", 0, match.start()) + 1
        if top not in allowed and not (layer == "game" and target in FACADE):
            yield f"{rel}:{line}: {layer}/ may not include {target}"
    if layer == "game" and not test:
        # Comments may talk about detail:: freely; blanking them keeps the line numbers.
        code = COMMENT.sub(lambda m: "\n" * m.group(0).count("\n"), text)
        for match in DETAIL.finditer(code):
            line = code.count("\n", 0, match.start()) + 1
            yield f"{rel}:{line}: game/ uses the engine's detail:: names"


def main() -> int:
    found = []
    for layer in ALLOWED:
        for path in sorted((ROOT / layer).rglob("*")):
            if path.suffix in {".h", ".hpp", ".cpp"} and path.is_file():
                found.extend(breaches(path))
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) reach around a layer", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
