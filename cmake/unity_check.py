#!/usr/bin/python3
# Finds the sources that must not share a unity group with the ones before them.
"""In a unity build the sources of a group are compiled as one file, so what
one source keeps to itself (a name in an anonymous namespace or declared
static, a macro, a using-directive or -declaration at file scope, a #pragma
pack) is seen by the sources after
it. Where two sources give such a name the build breaks, and where a later
source calls a function of that name it may silently call the other one.

This reads the groups CMake wrote into a build tree (CMakeFiles/*/Unity/),
lists the names each source keeps to itself (with universal-ctags) and reports
every later source of its group that defines or calls one of them, that uses a
macro it defines, or that does not open the namespace of its using-directive.

  unity_check.py --source <root> --build <tree>          report; status 1 on any
  unity_check.py --source <root> --build <tree> --write  also add the sources
      to cmake/unity_alone.txt (kept out of CMake's groups), as the groups
      would be once they are out, until none is left, and group those of each
      target again where they clash with none of each other
      (cmake/unity_alone_groups.txt; the rest are compiled on their own)

The build tree must have been configured with unity builds on (NYX_UNITY)."""

import argparse
import collections
import json
import os
import re
import subprocess
import sys

BATCH = 8
ALONE = os.path.join("cmake", "unity_alone.txt")
ALONE_GROUPS = os.path.join("cmake", "unity_alone_groups.txt")
UNITY = re.compile(r"unity_(\d+|alone_\d+)_cxx\.cxx$")
CXX = (".cpp", ".cc", ".cxx")
INCLUDE = re.compile(r'^#include "(.+)"$', re.M)
USING = re.compile(r"^using namespace ([\w:]+)\s*;", re.M)
USING_NAME = re.compile(r"^using\s+(?!namespace\b)[\w:]*::(\w+)\s*;", re.M)
DEFINE = re.compile(r"^\s*#\s*define\s+(\w+)", re.M)
UNDEF = re.compile(r"^\s*#\s*undef\s+(\w+)", re.M)
COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
STRING = re.compile(r'"(?:\\.|[^"\\\n])*"')


class Source:
    """What one source keeps to itself and what it uses."""

    def __init__(self, path, tags):
        raw = ""
        if os.path.exists(path):  # a generated source is read once it is made
            with open(path, encoding="utf-8", errors="replace") as f:
                raw = f.read()
        text = STRING.sub('""', COMMENT.sub(" ", raw))
        self.path = path
        self.internal = set()       # names of internal linkage at namespace scope
        self.functions = set()      # ... of which functions
        self.operators = False      # an internal operator (found by any later source)
        for t in tags:
            scope = t.get("scope", "")
            kind = t.get("kind", "")
            if kind in ("member", "local", "parameter", "enumerator", "label", "macro", "namespace"):
                continue
            in_anon = scope.startswith("__anon") or "::__anon" in scope
            direct = in_anon and re.search(r"__anon\w*$", scope) is not None
            static = (t.get("file") and t.get("scopeKind", "namespace") == "namespace"
                      and kind in ("function", "variable", "prototype"))
            if not (direct or static):
                continue
            name = t["name"]
            if name.startswith("__anon"):
                continue
            if kind in ("function", "prototype") and re.fullmatch(r"[A-Z][A-Z0-9_]*", name):
                continue  # a macro's use (TEST_F, BEGIN_MESSAGE_MAP), read as a function
            if name.startswith("operator"):
                self.operators = True
            self.internal.add(name)
            if kind == "function":
                self.functions.add(name)
        undefined = set(UNDEF.findall(text))
        self.macros = {m for m in DEFINE.findall(text) if m not in undefined}
        # A using-declaration at file scope puts the name in the file's scope too.
        for name in USING_NAME.findall(text):
            self.internal.add(name)
            self.functions.add(name)
        self.usings = set(USING.findall(text))
        packs = re.findall(r"#\s*pragma\s+pack\s*\(\s*(\w*)", text)
        self.packs = packs.count("push") != packs.count("pop") or any(p not in ("push", "pop") for p in packs)
        self.opened = set(re.findall(r"namespace\s+([\w:]+)\s*\{", text))
        self.words = set(re.findall(r"\b\w+\b", text))
        # Calls of a free name: not a member (after . or ->) and not qualified.
        self.calls = set(re.findall(r"(?<![\w.>:])(\w+)\s*(?:<[^;(){}]*>)?\s*\(", text))

    def clashes_with_earlier(self, earlier):
        """Why this source may not follow the earlier one in a group, or None."""
        same = self.internal & earlier.internal
        if same:
            return "both keep %s to themselves" % ", ".join(sorted(same)[:4])
        called = earlier.functions & self.calls
        if called:
            return "calls %s, kept by the earlier source" % ", ".join(sorted(called)[:4])
        if earlier.operators:
            return "follows a source with operators of its own"
        if earlier.packs:
            return "follows a source that leaves a #pragma pack in force"
        used = earlier.macros & self.words
        if used:
            return "uses the macro %s defined by the earlier source" % ", ".join(sorted(used)[:4])
        for ns in earlier.usings:
            inside = any(o == ns or o.startswith(ns + "::") for o in self.opened)
            if ns not in self.usings and not inside and ns != "std":
                return "follows 'using namespace %s;'" % ns
        return None


def tags_of(paths):
    out = subprocess.run(["ctags", "--output-format=json", "--fields=+KZSzs{file}", "--kinds-c++=+l",
                          "--language-force=C++", "-f", "-"] + paths,
                         capture_output=True, text=True, check=True).stdout
    per = collections.defaultdict(list)
    for line in out.splitlines():
        try:
            t = json.loads(line)
        except ValueError:
            continue
        if t.get("_type") == "tag":
            per[t["path"]].append(t)
    return per


def group_key(name):
    """CMake's groups first, then the groups of the sources kept out of them."""
    return (1, int(name[6:])) if name.startswith("alone_") else (0, int(name))


def groups_of(build, alone_groups=False):
    """The groups of every target, in order: {target folder: [[sources]]}:
    CMake's, and with alone_groups those of cmake/unity_alone_groups.txt."""
    targets = collections.defaultdict(dict)
    with open(os.path.join(build, "compile_commands.json")) as f:
        for entry in json.load(f):
            m = UNITY.search(entry["file"])
            if not m or (m.group(1).startswith("alone_") and not alone_groups):
                continue
            with open(entry["file"]) as g:
                targets[os.path.dirname(os.path.dirname(entry["file"]))][m.group(1)] = INCLUDE.findall(g.read())
    return {t: [g[n] for n in sorted(g, key=group_key)] for t, g in targets.items()}


def alone_groups_of(build):
    """The groups of cmake/unity_alone_groups.txt in the build tree."""
    every = groups_of(build, alone_groups=True)
    only = groups_of(build)
    return {t: b[len(only.get(t, [])):] for t, b in every.items() if len(b) > len(only.get(t, []))}


def alone_sources_of(build, alone, source):
    """The C++ sources of cmake/unity_alone.txt of every unity target, in
    order: {target folder: [sources]} (compiled on their own or in a group of
    cmake/unity_alone_groups.txt)."""
    found = collections.defaultdict(list)
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    unity_targets = set()
    for entry in entries:
        m = UNITY.search(entry["file"])
        if m:
            target = os.path.dirname(os.path.dirname(entry["file"]))
            unity_targets.add(target)
            if m.group(1).startswith("alone_"):
                with open(entry["file"]) as g:
                    found[target] += INCLUDE.findall(g.read())
    for entry in entries:
        path = entry["file"]
        if not path.endswith(CXX) or os.path.relpath(path, source) not in alone:
            continue
        out = re.search(r"-o (\S+)", entry.get("command", ""))
        if not out:
            continue
        target = os.path.join(entry["directory"], out.group(1).split("/CMakeFiles/")[0], "CMakeFiles",
                              out.group(1).split("/CMakeFiles/")[1].split("/")[0])
        target = os.path.normpath(target)
        if target in unity_targets:
            found[target].append(path)
    return {t: sorted(set(p)) for t, p in found.items()}


QUOTED = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


class Headers:
    """The words of the project's headers a source reads, through their own
    includes: "x.h" beside the including file, else the header of the project
    whose path ends so."""

    def __init__(self, root):
        self.by_name = collections.defaultdict(list)
        for folder, dirs, files in os.walk(root):
            dirs[:] = [d for d in dirs if not d.startswith(".") and d != "build"]
            for name in files:
                if name.endswith((".h", ".hpp", ".hxx", ".inl")):
                    self.by_name[name].append(os.path.join(folder, name))
        self.cache = {}

    def find(self, name, beside):
        near = os.path.normpath(os.path.join(os.path.dirname(beside), name))
        if os.path.exists(near):
            return [near]
        return [p for p in self.by_name.get(os.path.basename(name), []) if p.endswith(os.sep + name)]

    def words(self, path):
        """The words of every project header the file includes."""
        seen, todo, words = set(), [path], set()
        while todo:
            at = todo.pop()
            try:
                with open(at, encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                continue
            for name in QUOTED.findall(text):
                for header in self.find(name, at):
                    if header not in seen:
                        seen.add(header)
                        todo.append(header)
                        if header not in self.cache:
                            with open(header, encoding="utf-8", errors="replace") as f:
                                self.cache[header] = set(re.findall(r"\b\w+\b", COMMENT.sub(" ", f.read())))
                        words |= self.cache[header]
        return words


def seen_by(paths, sources, headers):
    """The words each source and the project headers it reads use."""
    return {p: sources[p].words | headers.words(p) for p in paths}


def apart(a, b, sources, seen):
    """Whether neither source keeps to itself a name that the other, or a
    header the other reads, uses (in the same namespace such a name is
    ambiguous)."""
    return not (sources[a].internal & seen[b]) and not (sources[b].internal & seen[a])


def check_apart(groups, sources, headers):
    """[(target, source, earlier, reason)] for the sources of the groups of
    cmake/unity_alone_groups.txt that are not apart from an earlier one."""
    found = []
    for target, batches in sorted(groups.items()):
        for batch in batches:
            seen = seen_by(batch, sources, headers)
            for i, path in enumerate(batch):
                for earlier in batch[:i]:
                    if not apart(path, earlier, sources, seen):
                        found.append((target, path, earlier, "a name one keeps to itself is used by the other"))
                        break
    return found


def pack(paths, sources, headers):
    """Groups of up to BATCH of the paths, each clashing with none before it
    and apart from each."""
    seen = seen_by(paths, sources, headers)

    groups = []
    for path in paths:
        for group in groups:
            if len(group) < BATCH and all(sources[path].clashes_with_earlier(sources[e]) is None
                                          and apart(path, e, sources, seen) for e in group):
                group.append(path)
                break
        else:
            groups.append([path])
    return [g for g in groups if len(g) > 1]


def check(groups, sources):
    """[(target, source, earlier, reason)] for every source that may not stay."""
    found = []
    for target, batches in sorted(groups.items()):
        for batch in batches:
            for i, path in enumerate(batch):
                for earlier in batch[:i]:
                    why = sources[path].clashes_with_earlier(sources[earlier])
                    if why:
                        found.append((target, path, earlier, why))
                        break
    return found


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--source", required=True)
    ap.add_argument("--build", required=True)
    ap.add_argument("--write", action="store_true")
    a = ap.parse_args()
    source = os.path.abspath(a.source)
    build = os.path.abspath(a.build)
    groups = groups_of(build, alone_groups=not a.write)
    if not groups:
        print("no unity groups in %s (configure with -DNYX_UNITY=ON)" % a.build)
        return 1
    alone_file = os.path.join(source, ALONE)
    alone = set()
    if os.path.exists(alone_file):
        with open(alone_file) as f:
            alone = {l.strip() for l in f if l.strip() and not l.startswith("#")}
    outside = alone_sources_of(build, alone, source) if a.write else {}
    paths = sorted({p for b in groups.values() for g in b for p in g} | {p for l in outside.values() for p in l})
    tags = tags_of(paths)
    sources = {p: Source(p, tags.get(p, [])) for p in paths}
    found = check(groups, sources)
    if not a.write:
        found += check_apart(alone_groups_of(build), sources, Headers(source))
    for target, path, earlier, why in found:
        print("%s: %s after %s: %s" % (os.path.relpath(target, a.build), os.path.relpath(path, source),
                                       os.path.relpath(earlier, source), why))
    if not a.write:
        if found:
            print("%d sources must be compiled on their own: list them in %s "
                  "(cmake/unity_check.py --write does it)" % (len(found), ALONE))
        return 1 if found else 0
    # Take the sources out and group the rest as CMake will, until none is left.
    while found:
        for target, path, _, _ in found:
            alone.add(os.path.relpath(path, source))
            if path.endswith(CXX):
                outside.setdefault(target, []).append(path)
        for target in groups:
            rest = [p for b in groups[target] for p in b if os.path.relpath(p, source) not in alone]
            groups[target] = [rest[i:i + BATCH] for i in range(0, len(rest), BATCH)]
        found = check(groups, sources)
    with open(alone_file, "w") as f:
        f.write("# Sources kept out of CMake's unity groups (cmake/unity_check.py writes it).\n")
        for p in sorted(alone):
            f.write(p + "\n")
    # The sources kept out, grouped again where they clash with none of each other.
    lines = []
    headers = Headers(source)
    for target in sorted(outside):
        name = os.path.basename(target)[:-len(".dir")]
        paths = [p for p in sorted(set(outside[target])) if os.path.relpath(p, source) in alone]
        for n, group in enumerate(pack(paths, sources, headers)):
            lines += ["%s %d %s" % (name, n, os.path.relpath(p, source)) for p in group]
    with open(os.path.join(source, ALONE_GROUPS), "w") as f:
        f.write("# Groups of the sources of %s that clash with none of each other, a target's\n"
                "# groups apart: <target> <group> <source> (cmake/unity_check.py writes it).\n" % ALONE)
        for line in lines:
            f.write(line + "\n")
    print("%s: %d sources; %s: %d of them in groups" % (ALONE, len(alone), ALONE_GROUPS, len(lines)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
