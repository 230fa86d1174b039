#!/usr/bin/env python3
"""Every path that writes to the store, from the code.

The access layer's writers are the CAccessCDS functions whose bodies call a writer of the store
library (an entry's Update, a collection's Add or Remove, a facade's write, a statement of its own)
or another such function. A write path is a function of the console's code that calls one of them,
or a writer of the store library itself.

  write-paths.py              prints the write paths, one a line: "file  function -> writer"
  write-paths.py --check LIST fails (exit 1) when a path is not in LIST or LIST names one that is
                              gone; each LIST line is "file function -> writer | how it is held"
"""
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
# The console's code: everything that is neither the access layer, the store library, a test nor a program.
CALLER_DIRS = ["console", "users", "clientcfg", "trunks", "directory", "server", "fax", "platform/rules", "platform/components"]

DEFINITION = re.compile(r"^[A-Za-z][^;{}()]*?\bCAccessCDS::(\w+)\(", re.M)
# What the store library writes with: an entry's or a collection's Update (what was added, changed or
# removed reaches the store there), a facade's writes, a statement of the layer's own.
STORE_WRITE = re.compile(
    r"(?:\.|->)(?:Update|Delete\w*)\(|"
    r"[fF]acade\w*(?:\.|->)(?:Add|Delete|Update|Set(?!tings)|Enable|Adjust|Import|Copy|Modify|Remove(?!Local)|Control|Force|Cancel|Start|"
    r"Resend|Notify|Create(?!User)|Write(?!SettingsAsRead)|FreeForReuse)\w*\(|"
    r"(?:\.|->)Exec\(\s*QStringLiteral\(\s*R?\"\(?\s*(?:INSERT|UPDATE|DELETE)")
FUNCTION = re.compile(r"^[A-Za-z][^;{}()=]*?\b((?:\w+::)*~?\w+)\([^;]*$", re.M)


def access_writers():
    bodies = {}
    for path in sorted((ROOT / "store").glob("*.cpp")):
        text = path.read_text(encoding="utf-8", errors="replace")
        starts = [(m.start(), m.group(1)) for m in DEFINITION.finditer(text)]
        for i, (start, name) in enumerate(starts):
            end = starts[i + 1][0] if i + 1 < len(starts) else len(text)
            bodies.setdefault(name, []).append(text[start:end])
    writers = {name for name, parts in bodies.items() if any(STORE_WRITE.search(b) for b in parts)}
    # A function that calls a writer writes too.
    while True:
        calls = re.compile(r"\b(?:%s)\(" % "|".join(sorted(writers)))
        more = {name for name, parts in bodies.items() if name not in writers and any(calls.search(b) for b in parts)}
        if not more:
            return writers
        writers |= more


def write_paths():
    writers = access_writers()
    call = re.compile(r"(?:\.|->)(%s)\(" % "|".join(sorted(writers)))
    paths = set()
    for folder in CALLER_DIRS:
        for path in sorted((ROOT / folder).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            functions = [(m.start(), m.group(1)) for m in FUNCTION.finditer(text)]
            # The access layer's writers, and the store library's own where code writes past the layer.
            found = [(m.start(), m.group(1)) for m in call.finditer(text)]
            if "platform/storeclient/" in text:
                found += [(m.start(), "store library " + m.group(0).lstrip(".->").rstrip("(")) for m in STORE_WRITE.finditer(text)]
            for at, writer in found:
                owner = "(file scope)"
                for start, name in functions:
                    if start > at:
                        break
                    owner = name
                paths.add((str(path.relative_to(ROOT)), owner, writer))
    return sorted(paths)


def main(argv):
    paths = ["%s  %s -> %s" % p for p in write_paths()]
    if len(argv) < 3 or argv[1] != "--check":
        print("\n".join(paths))
        return 0
    listed = {}
    for line in pathlib.Path(argv[2]).read_text(encoding="utf-8").splitlines():
        if not line.strip() or line.startswith("#"):
            continue
        path, _, how = line.partition("|")
        listed[" ".join(path.split())] = how.strip()
    found = {" ".join(p.split()) for p in paths}
    missing = sorted(found - set(listed))
    gone = sorted(set(listed) - found)
    unsaid = sorted(p for p, how in listed.items() if p in found and not how)
    for p in missing:
        print("not listed: " + p)
    for p in gone:
        print("listed but no longer in the code: " + p)
    for p in unsaid:
        print("listed without how it is held: " + p)
    print("%d write paths, %d listed" % (len(found), len(found) - len(missing)))
    return 1 if missing or gone or unsaid else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
