#!/usr/bin/env python3
"""Every path that writes to the store, found by the compiler.

Every write of the store library appends its change log entries in its own transaction, through
CMZChangeLog's Append functions: that is the library's one write path. The console's code, its
access layer and the store library are parsed with libclang over the build's
compile_commands.json; a function of the access layer or the library writes when its body calls (or
takes the address of) a function that writes, down to that path, whatever its name and whatever
the variable it is called through; a virtual one writes when one of its overriders does.

A write path is a call, from a function of the console's code, of a function of the access layer
or of the store library that writes.

  write-paths.py BUILD                prints the write paths, one a line: "file  function -> writer"
  write-paths.py BUILD --why          the same, each with the calls that take it to the write path
  write-paths.py BUILD --check LIST   fails (exit 1) when a path is not in LIST or LIST names one
                                      that is gone; each LIST line is
                                      "file  function -> writer | how it is held"
BUILD is the build folder (its compile_commands.json).
"""
import ctypes
import functools
import json
import multiprocessing
import os
import pathlib
import re
import shlex
import sys
import tempfile

# The source tree: the script's own, or QUADREL_WRITE_PATHS_ROOT (the script's own test, over a small tree).
ROOT = pathlib.Path(os.environ.get("QUADREL_WRITE_PATHS_ROOT") or pathlib.Path(__file__).parent.parent).resolve()
# The console's code: everything that is neither the access layer, the store library, a test nor a program.
CALLER_DIRS = ["console", "users", "clientcfg", "trunks", "directory", "server", "fax", "platform/rules", "platform/components"]
# Where the writers are: the access layer and the store library.
ACCESS_DIR = "store"
LIBRARY_DIR = "platform/storeclient"
# The one write path: every write of the library appends its change log entries through these.
WRITE_PATH_CLASS = "CMZChangeLog"
WRITE_PATH_PREFIX = "Append"


def import_clang():
    try:
        import clang.cindex as ci
    except ImportError:
        # Debian's bindings are pure Python, so an interpreter of another installation can use them.
        for d in sorted(pathlib.Path("/usr/lib").glob("python3*/dist-packages")):
            if (d / "clang" / "cindex.py").exists():
                sys.path.append(str(d))
        import clang.cindex as ci
    if not ci.Config.loaded:
        for name in ("libclang-14.so.1", "libclang-14.so", "libclang.so.1", "libclang.so"):
            try:
                ctypes.CDLL(name)
            except OSError:
                continue
            ci.Config.set_library_file(name)
            break
    return ci


ci = import_clang()
K = ci.CursorKind
FUNCTIONS = {K.FUNCTION_DECL, K.CXX_METHOD, K.CONSTRUCTOR, K.DESTRUCTOR, K.CONVERSION_FUNCTION, K.FUNCTION_TEMPLATE}
SCOPES = {K.NAMESPACE, K.CLASS_DECL, K.STRUCT_DECL, K.UNION_DECL, K.CLASS_TEMPLATE,
          K.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION, K.UNEXPOSED_DECL, K.LINKAGE_SPEC}
CLASSES = {K.CLASS_DECL, K.STRUCT_DECL, K.UNION_DECL, K.CLASS_TEMPLATE, K.CLASS_TEMPLATE_PARTIAL_SPECIALIZATION}
REFERENCES = {K.CALL_EXPR, K.DECL_REF_EXPR, K.MEMBER_REF_EXPR}


@functools.lru_cache(maxsize=None)
def relative(path):
    """The file's path in the source tree, or None outside it (asked for every declaration: kept)."""
    if not path:
        return None
    try:
        return str(pathlib.Path(path).resolve().relative_to(ROOT))
    except ValueError:
        return None


def in_dirs(rel, dirs):
    return rel is not None and any(rel == d or rel.startswith(d + "/") for d in dirs)


WANTED = CALLER_DIRS + [ACCESS_DIR, LIBRARY_DIR]


def members(entry):
    """The sources a compile command compiles: a unity batch's included files, else its own."""
    source = entry["file"]
    if not os.path.isabs(source):
        source = os.path.join(entry["directory"], source)
    if re.search(r"/Unity/unity_\d+_\w+\.\w+$", source):
        text = pathlib.Path(source).read_text(encoding="utf-8", errors="replace")
        return re.findall(r'^\s*#\s*include\s*"([^"]+)"', text, re.M)
    return [source]


def flags(entry):
    """What parsing needs of the compile command: macros, include folders, language standard."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = []
    i = 1
    while i < len(args):
        a = args[i]
        if a in ("-I", "-isystem", "-iquote", "-D", "-U", "-idirafter"):
            out += [a, args[i + 1]]
            i += 2
            continue
        if a.startswith(("-I", "-D", "-U", "-std=")):
            out.append(a)
        i += 1
    return out


def translation_units(build):
    """(source, flags) of each compile command of the console's code, the access layer and the
    store library: a target's own sources or its unity batches (a test's batch is left out)."""
    build = pathlib.Path(build).resolve()
    units = []
    for entry in json.loads((build / "compile_commands.json").read_text(encoding="utf-8")):
        source = entry["file"]
        if not os.path.isabs(source):
            source = os.path.join(entry["directory"], source)
        try:
            folder = str(pathlib.Path(source).resolve().relative_to(build))
        except ValueError:
            folder = None
        if folder is not None and "/Unity/" in folder:
            wanted = in_dirs(folder.split("/CMakeFiles/")[0], WANTED)
        else:
            wanted = in_dirs(relative(source), WANTED)
        if wanted and any(in_dirs(relative(m), WANTED) and sees_writers(relative(m)) for m in members(entry)):
            units.append((source, flags(entry)))
    return units


INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def sees_writers(rel, seen=None):
    """Whether the file, through what it includes, sees a declaration of the access layer or the
    store library: a unit that sees none cannot call them. An include not found in the tree counts
    as one that does, but the files the build makes of a file's own class (its moc and form)."""
    if in_dirs(rel, [ACCESS_DIR, LIBRARY_DIR]):
        return True
    seen = set() if seen is None else seen
    if rel in seen:
        return False
    seen.add(rel)
    path = ROOT / rel
    for name in INCLUDE.findall(path.read_text(encoding="utf-8", errors="replace")):
        found = next((str(p.resolve().relative_to(ROOT)) for p in (ROOT / name, path.parent / name) if p.is_file()), None)
        if found is None:
            if not re.match(r"(.*/)?(ui_\w+\.h|moc_\w+\.cpp|\w+\.moc)$", name):
                return True
            continue
        if sees_writers(found, seen):
            return True
    return False


def common_flags(units):
    """One set of flags for every unit, so that one precompiled header serves them all."""
    seen, out = set(), []
    for _, f in units:
        i = 0
        while i < len(f):
            item = tuple(f[i:i + 2]) if f[i] in ("-I", "-isystem", "-iquote", "-D", "-U", "-idirafter") else (f[i],)
            i += len(item)
            if item not in seen:
                seen.add(item)
                out += item
    return out + ["-w", "-Wno-everything"]


def prefix_header(folder):
    """What every unit includes and nothing of the console's code defines: the Qt and standard
    headers and those of the platform layers, the store library and the access layer, parsed once."""
    system, own = set(), set()
    for d in WANTED:
        for path in (ROOT / d).rglob("*"):
            if path.suffix not in (".h", ".cpp"):
                continue
            text = path.read_text(encoding="utf-8", errors="replace")
            for m in re.finditer(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', text, re.M):
                n = m.group(2)
                if m.group(1) == "<" and (n[0] == "Q" or ("." not in n and "/" not in n)):
                    system.add(n)
                elif m.group(1) == '"' and re.match(r"(platform/(win|mfc|com|mmc|res|storeclient)|store)/[^/]+(/[^/]+)?\.h$", n) \
                        and (ROOT / n).exists():
                    own.add(n)
    header = pathlib.Path(folder) / "prefix.h"
    header.write_text("".join("#if __has_include(<%s>)\n#include <%s>\n#endif\n" % (n, n) for n in sorted(system))
                      + "".join('#include "%s"\n' % n for n in sorted(own)))
    return header


def define_overridden(lib):
    lib.clang_getOverriddenCursors.argtypes = [ci.Cursor, ctypes.POINTER(ctypes.POINTER(ci.Cursor)), ctypes.POINTER(ctypes.c_uint)]
    lib.clang_getOverriddenCursors.restype = None
    lib.clang_disposeOverriddenCursors.argtypes = [ctypes.POINTER(ci.Cursor)]
    lib.clang_disposeOverriddenCursors.restype = None


def overridden(cursor):
    lib = ci.conf.lib
    found = ctypes.POINTER(ci.Cursor)()
    count = ctypes.c_uint()
    lib.clang_getOverriddenCursors(cursor, ctypes.byref(found), ctypes.byref(count))
    out = []
    for i in range(count.value):
        c = found[i]
        c._tu = cursor._tu
        out.append(c)
    out = [(key(c), relative(c.location.file.name if c.location.file else None), qualified(c)) for c in out]
    if count.value:
        lib.clang_disposeOverriddenCursors(found)
    return out


def qualified(cursor):
    """Class::Function, as the definition names it (namespaces left out)."""
    parts = [cursor.spelling]
    p = cursor.semantic_parent
    while p is not None and p.kind in CLASSES:
        parts.insert(0, p.spelling)
        p = p.semantic_parent
    return "::".join(parts)


_pch = None
_args = None
_walked = set()  # functions this worker has walked already (those of headers come again and again)


def init_worker(pch, args):
    global _pch, _args
    _pch, _args = pch, args
    define_overridden(ci.conf.lib)


def key(cursor):
    """A function's key across units: its USR, with the file for one of internal linkage, whose
    USR another file's function of the same name may share."""
    usr = cursor.get_usr()
    if usr and ("@aN" in usr or usr.startswith("c:") and ".cpp@" in usr):
        f = cursor.location.file
        usr = "%s %s" % (f.name if f else "", usr)
    return usr


def parse(source):
    """The functions defined in the unit's wanted files, their calls and what they override; those
    of the precompiled header are left to collect() over the header's own unit."""
    tu = ci.Index.create(excludeDecls=True).parse(source, args=_args + ["-include-pch", _pch], options=0)
    return collect(tu, source)


def collect(tu, source):
    functions = {}  # key -> (file, name)
    declared = {}   # key of a callee -> (file, name)
    edges = set()   # (caller, callee)
    calls = set()   # (caller, callee) from the console's code

    def body(usr, c, caller):
        for d in c.walk_preorder():
            if d.kind not in REFERENCES:
                continue
            r = d.referenced
            if r is None or r.kind not in FUNCTIONS:
                continue
            callee = key(r)
            if not callee:
                continue
            edges.add((usr, callee))
            if caller:
                calls.add((usr, callee))
                if callee not in declared:
                    declared[callee] = (relative(r.location.file.name if r.location.file else None), qualified(r))

    def visit(c):
        for child in c.get_children():
            f = child.location.file
            rel = relative(f.name) if f else None
            if not in_dirs(rel, WANTED):
                continue
            if child.kind in FUNCTIONS:
                if not child.is_definition():
                    continue
                usr = key(child)
                if not usr or usr in _walked:
                    continue
                _walked.add(usr)
                functions[usr] = (rel, qualified(child))
                for base, brel, bname in overridden(child):
                    edges.add((base, usr))
                    declared.setdefault(base, (brel, bname))
                body(usr, child, in_dirs(rel, CALLER_DIRS))
            elif child.kind in SCOPES:
                visit(child)
            elif child.kind in (K.VAR_DECL, K.FIELD_DECL) and in_dirs(rel, CALLER_DIRS):
                # What a variable's initializer or a member's default value calls (a function kept
                # in it, a lambda).
                usr = key(child)
                if not usr or usr in _walked:
                    continue
                _walked.add(usr)
                functions[usr] = (rel, qualified(child))
                body(usr, child, True)

    visit(tu.cursor)
    # A unit that does not parse hides its calls: say where.
    errors = ["%s: %s" % (source, d) for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error][:3]
    return functions, declared, edges, calls, errors


def build_pch(header, pch, args):
    """The prefix header precompiled for the units, its templates instantiated once rather than in
    every unit. The bodies of its functions are left out (no unit walks them): header_functions()
    reads them."""
    tu = ci.Index.create().parse(str(header), args=["-x", "c++-header", "-fpch-instantiate-templates"] + args,
                                 options=ci.TranslationUnit.PARSE_INCOMPLETE | ci.TranslationUnit.PARSE_SKIP_FUNCTION_BODIES)
    errors = [d for d in tu.diagnostics if d.severity >= ci.Diagnostic.Error]
    if errors:
        raise SystemExit("write-paths.py: the prefix header does not parse: %s" % errors[0])
    tu.save(pch)


def header_functions(header):
    """The functions the prefix header's files define, with their bodies: its own unit, parsed while
    the precompiled header is made."""
    tu = ci.Index.create().parse(str(header), args=["-x", "c++-header"] + _args, options=ci.TranslationUnit.PARSE_INCOMPLETE)
    return collect(tu, str(header))


def write_paths(build):
    units = translation_units(build)
    if not units:
        raise SystemExit("write-paths.py: %s/compile_commands.json names none of the console's sources" % build)
    args = common_flags(units)
    with tempfile.TemporaryDirectory(prefix="write-paths-") as folder:
        header = prefix_header(folder)
        pch = str(pathlib.Path(folder) / "prefix.pch")
        jobs = max(1, len(os.sched_getaffinity(0)))
        with multiprocessing.Pool(jobs, initializer=init_worker, initargs=(pch, args)) as pool:
            headers = pool.apply_async(header_functions, (header,))
            build_pch(header, pch, args)
            results = pool.map(parse, sorted({s for s, _ in units}), chunksize=1) + [headers.get()]
    functions, declared, edges, calls = {}, {}, set(), set()
    errors = [e for r in results for e in r[4]]
    if errors:
        raise SystemExit("write-paths.py: units that do not parse:\n" + "\n".join(errors))
    for f, d, e, c, _ in results:
        for k, v in f.items():
            functions.setdefault(k, v)
        for k, v in d.items():
            declared.setdefault(k, v)
        edges |= e
        calls |= c
    # Everything of the access layer and the store library that reaches the write path, walking the
    # calls backwards from it. The console's own functions are not followed: a call of the access
    # layer that writes is listed where the console's code makes it, not again where the access
    # layer calls back into the console (a prompt, a page).
    callers = {}
    for a, b in edges:
        callers.setdefault(b, set()).add(a)
    writes = {usr for usr, (rel, name) in functions.items()
              if in_dirs(rel, [LIBRARY_DIR]) and name.startswith(WRITE_PATH_CLASS + "::" + WRITE_PATH_PREFIX)}
    if not writes:
        raise SystemExit("write-paths.py: the store library's write path (%s::%s...) was not found" % (WRITE_PATH_CLASS, WRITE_PATH_PREFIX))
    # Each writer's next step towards the write path, to tell why it writes.
    through = {}
    todo = list(writes)
    while todo:
        b = todo.pop(0)
        for a in callers.get(b, ()):
            if a not in writes and in_dirs((functions.get(a) or declared.get(a) or (None,))[0], [ACCESS_DIR, LIBRARY_DIR]):
                writes.add(a)
                through[a] = b
                todo.append(a)
    paths = set()
    for caller, callee in calls:
        if callee not in writes:
            continue
        rel, name = functions.get(callee) or declared.get(callee) or (None, None)
        if not in_dirs(rel, [ACCESS_DIR, LIBRARY_DIR]):
            continue
        writer = name.rsplit("::", 1)[-1]
        if in_dirs(rel, [LIBRARY_DIR]):
            writer = "store library " + writer
        crel, cname = functions[caller]
        chain, at = [], callee
        while at is not None:
            chain.append((functions.get(at) or declared.get(at) or ("?", at))[1])
            at = through.get(at)
        paths.add((crel, cname, writer, " -> ".join(chain)))
    return sorted(paths)


def main(argv):
    if len(argv) < 2:
        print(__doc__)
        return 2
    found_paths = write_paths(argv[1])
    paths = ["%s  %s -> %s" % p[:3] for p in found_paths]
    if len(argv) >= 3 and argv[2] == "--why":
        print("\n".join("%s  %s -> %s\n    %s" % p for p in found_paths))
        return 0
    if len(argv) < 4 or argv[2] != "--check":
        print("\n".join(sorted(set(paths))))
        return 0
    listed = {}
    for line in pathlib.Path(argv[3]).read_text(encoding="utf-8").splitlines():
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
