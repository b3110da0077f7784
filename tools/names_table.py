#!/usr/bin/env python3
"""Writes docs/names.md: every component type name that scene files, prefabs and snapshots use,
the C++ class registered under it, and the files that hold the class.

The scene-facing names are a contract (scene files, prefabs, served documents, analytics and the
log use them); the C++ names say what a class does. The table is read off the registrations
(`TypeRegistry::add<Class>("name")`) of engine/, suite/ and game/, so it cannot disagree with them.

    python3 tools/names_table.py           # rewrite docs/names.md
    python3 tools/names_table.py --check   # exit 1 when docs/names.md is not what it would write
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
PAGE = ROOT / "docs" / "names.md"
LAYERS = ("engine", "suite", "game")

REGISTRATION = re.compile(r'TypeRegistry::add<\s*([A-Za-z_][A-Za-z0-9_:]*)\s*>\(\s*"([^"]+)"\s*\)')
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.DOTALL)

HEAD = """# Names: scene files -> C++

Scene files, prefabs, served documents, analytics and the log name component types by the strings
in the first column; they never change. The C++ class registered under each name (second column)
says what it does and lives in the files of the third column, named after the class (a few small
engine types sit beside the larger one they serve). Written by
`python3 tools/names_table.py` from the registrations (`TypeRegistry::add<Class>("name")`);
`python3 tools/names_table.py --check` (a test) fails when this page and the code disagree.

"""


def is_test_source(path: pathlib.Path) -> bool:
    rel = path.relative_to(ROOT).as_posix()
    return (rel.endswith("_test.cpp") or rel.endswith("Testing.h") or "/testing/" in rel
            or "/testdata/" in rel)


def sources(layer):
    for p in sorted((ROOT / layer).rglob("*")):
        if p.suffix in (".h", ".cpp") and p.is_file() and not is_test_source(p):
            yield p


def registrations():
    """(layer, scene name, qualified class) in the order the sources list them."""
    seen = set()
    for layer in LAYERS:
        for p in sources(layer):
            text = COMMENT.sub("", p.read_text(encoding="utf-8"))
            for cls, name in REGISTRATION.findall(text):
                if (name, cls) not in seen:
                    seen.add((name, cls))
                    yield layer, name, cls


def declaring_files(cls, headers):
    """The header that declares the component class (at the left margin, deriving from a base),
    the one named after it first, and the source beside it."""
    short = cls.split("::")[-1]
    decl = re.compile(r"^(?:class|struct)\s+" + re.escape(short) + r"\b(?:\s+final)?\s*:", re.MULTILINE)
    found = [h[0] for h in headers if decl.search(h[1])]
    found.sort(key=lambda f: pathlib.PurePosixPath(f).stem != short)
    if not found:
        return []
    files = [found[0]]
    cpp = (ROOT / found[0]).with_suffix(".cpp")
    if cpp.exists():
        files.append(cpp.relative_to(ROOT).as_posix())
    return files


def render():
    headers = [(p.relative_to(ROOT).as_posix(), p.read_text(encoding="utf-8"))
               for layer in LAYERS for p in sources(layer) if p.suffix == ".h"]
    rows = {layer: [] for layer in LAYERS}
    missing = []
    for layer, name, cls in registrations():
        files = declaring_files(cls, headers)
        if not files:
            missing.append(f"{name} -> {cls}")
        rows[layer].append((name, cls, files))
    out = [HEAD]
    for layer in LAYERS:
        out.append(f"## {layer}/\n\n| scene name | C++ class | files |\n|---|---|---|\n")
        for name, cls, files in sorted(rows[layer], key=lambda r: r[0].lower()):
            where = ", ".join(f"`{f}`" for f in files) if files else "(not found)"
            out.append(f"| `{name}` | `{cls}` | {where} |\n")
        out.append("\n")
    return "".join(out).rstrip("\n") + "\n", missing


def main(argv):
    text, missing = render()
    for m in missing:
        print(f"names_table: no header declares the class of {m}", file=sys.stderr)
    if "--check" in argv:
        current = PAGE.read_text(encoding="utf-8") if PAGE.exists() else ""
        if current != text:
            print("names_table: docs/names.md is out of date; run python3 tools/names_table.py",
                  file=sys.stderr)
            return 1
        return 1 if missing else 0
    PAGE.write_text(text, encoding="utf-8")
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
