#!/usr/bin/env python3
"""Checks the layering of the source tree; exits 1 and names every breach.

1. The table (tools/layers.table) is itself ordered: every library a line allows stands on a
   lower layer, and every library of the build has a line.
2. Every include of a header below src/, by a file of a library, is allowed by that library's
   line of the table. A header belongs to the library that builds the .cpp of the same name, or,
   when none does, to the core library of its folder (the folder's only library when it has one).
3. A core library links no Qt Widgets and no ui library (a core test program neither).
4. No source of a core library includes, directly or through the project's own headers, a Qt
   Widgets header or a generated form header (ui_*.h).

Usage: check_layers.py REPORT SRC_DIR QT_WIDGETS_INCLUDE_DIR TABLE
REPORT has one line per target: name, kind (CORE or UI), sources and linked targets, the last
two comma-separated, the four fields tab-separated. Target names drop the prefix "vantor_".
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
PREFIX = 'vantor_'


def short(name):
    return name[len(PREFIX):] if name.startswith(PREFIX) else name


def read_table(path):
    """{library: (layer, [allowed libraries], line number)} and the problems of the table."""
    table, problems = {}, []
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].split()
            if not line:
                continue
            if len(line) < 2 or not line[0].isdigit():
                problems.append('%s:%d: a line is a layer number, a library and what it may include'
                                % (path, number))
                continue
            if line[1] in table:
                problems.append('%s:%d: %s has a second line' % (path, number, line[1]))
            table[line[1]] = (int(line[0]), line[2:], number)
    for name, (layer, allowed, number) in table.items():
        for other in allowed:
            if other not in table:
                problems.append('layer table: %s may include %s, which has no line' % (name, other))
            elif table[other][0] >= layer:
                problems.append('layer table: %s (layer %d) may include %s (layer %d), which is not below it'
                                % (name, layer, other, table[other][0]))
    return table, problems


def widget_headers(qt_widgets_dir):
    names = set()
    for entry in os.listdir(qt_widgets_dir):
        names.add(entry)
        names.add('QtWidgets/' + entry)
    names.add('QtWidgets')
    return names


def includes_of(path):
    try:
        with open(path, encoding='utf-8', errors='replace') as f:
            return INCLUDE.findall(f.read())
    except OSError:
        return []


def resolve(src_dir, including_file, name):
    for base in (os.path.dirname(including_file), src_dir):
        candidate = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(candidate):
            return candidate
    return None


def widget_reach(src_dir, source, widgets):
    """The chain of includes by which `source` reaches a widget header, or None."""
    stack = [(source, [source])]
    seen = set()
    while stack:
        path, chain = stack.pop()
        if path in seen:
            continue
        seen.add(path)
        for kind, name in includes_of(path):
            if kind == '<' and name in widgets:
                return chain + ['<%s>' % name]
            if kind == '"' and os.path.basename(name).startswith('ui_'):
                return chain + ['"%s"' % name]
            if kind == '"':
                found = resolve(src_dir, path, name)
                if found:
                    stack.append((found, chain + [found]))
    return None


def read_report(report):
    targets = {}
    with open(report, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line:
                continue
            name, kind, sources, links = (line.split('\t') + ['', '', ''])[:4]
            targets[short(name)] = (kind, [s for s in sources.split(',') if s],
                                    [short(l) for l in links.split(',') if l])
    return targets


class Owners:
    """Which library each file below src/ belongs to."""

    def __init__(self, targets, src_dir):
        self.src_dir = src_dir
        self.by_file = {}
        self.by_folder = {}
        for name, (kind, sources, _) in sorted(targets.items()):
            for source in sources:
                if not self.inside_src(source):
                    continue
                self.by_file[os.path.normpath(source)] = name
                self.by_folder.setdefault(os.path.dirname(os.path.normpath(source)), []).append((kind, name))

    def inside_src(self, path):
        return os.path.normpath(path).startswith(self.src_dir + os.sep)

    def owner(self, path):
        path = os.path.normpath(path)
        if path in self.by_file:
            return self.by_file[path]
        stem = os.path.splitext(path)[0]
        for ext in ('.cpp', '.h'):
            if stem + ext in self.by_file:
                return self.by_file[stem + ext]
        libraries = sorted(set(self.by_folder.get(os.path.dirname(path), [])))
        cores = [name for kind, name in libraries if kind == 'CORE']
        if cores:
            return cores[0]
        return libraries[0][1] if libraries else None


def check_includes(targets, table, owners, src_dir):
    problems = []
    files = set(owners.by_file)
    for root, _, names in os.walk(src_dir):
        for name in names:
            if name.endswith(('.h', '.cpp')):
                files.add(os.path.normpath(os.path.join(root, name)))
    for path in sorted(files):
        library = owners.owner(path)
        if library is None:
            continue
        allowed = set(table[library][1]) if library in table else set()
        for kind, name in includes_of(path):
            if kind != '"':
                continue
            found = resolve(src_dir, path, name)
            if not found or not owners.inside_src(found):
                continue
            other = owners.owner(found)
            if other is None or other == library or other in allowed:
                continue
            problems.append('%s (%s) includes "%s" of %s, which the layer table does not allow'
                            % (os.path.relpath(path, src_dir), library, name, other))
    return problems


def check_widgets(targets, src_dir, widgets):
    problems = []
    ui_targets = {n for n, (k, _, _) in targets.items() if k == 'UI'}
    for name, (kind, sources, links) in sorted(targets.items()):
        if kind != 'CORE':
            continue
        for link in links:
            if link in ('Qt6::Widgets', 'Qt::Widgets') or link in ui_targets:
                problems.append('core target %s links %s' % (name, link))
        for source in sources:
            chain = widget_reach(src_dir, source, widgets)
            if chain:
                problems.append('core source %s reaches a widget header: %s'
                                % (os.path.relpath(source, src_dir), ' -> '.join(
                                    os.path.relpath(c, src_dir) if os.path.isabs(c) else c for c in chain)))
    return problems


def main():
    report, src_dir, qt_widgets_dir, table_path = sys.argv[1:5]
    src_dir = os.path.abspath(src_dir)
    targets = read_report(report)
    table, problems = read_table(table_path)
    owners = Owners(targets, src_dir)
    for name in sorted(targets):
        if any(owners.inside_src(s) for s in targets[name][1]) and name not in table:
            problems.append('layer table: the library %s has no line' % name)
    problems += check_includes(targets, table, owners, src_dir)
    problems += check_widgets(targets, src_dir, widget_headers(qt_widgets_dir))
    for problem in problems:
        print(problem)
    if problems:
        print('%d layering problem(s)' % len(problems))
        return 1
    print('layering: %d targets checked against %d layers of the table, no problem'
          % (len(targets), len(table)))
    return 0


if __name__ == '__main__':
    sys.exit(main())
