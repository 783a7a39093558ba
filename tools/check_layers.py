#!/usr/bin/env python3
"""Checks the layering of the source tree; exits 1 and names every breach.

1. A core library links no Qt Widgets and no ui library (a core test program neither).
2. No source of a core library includes, directly or through the project's own headers, a
   Qt Widgets header or a generated form header (ui_*.h).
3. No file below src/ outside src/shell/ and src/app/ includes a shell header that is not in
   src/shell/core/.

Usage: check_layers.py REPORT SRC_DIR QT_WIDGETS_INCLUDE_DIR
REPORT has one line per target: name, kind (CORE or UI), sources and linked targets, the last
two comma-separated, the four fields tab-separated.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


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


def widget_reach(src_dir, source, widgets, cache):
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


def main():
    report, src_dir, qt_widgets_dir = sys.argv[1:4]
    src_dir = os.path.abspath(src_dir)
    widgets = widget_headers(qt_widgets_dir)
    targets = {}
    with open(report, encoding='utf-8') as f:
        for line in f:
            line = line.rstrip('\n')
            if not line:
                continue
            name, kind, sources, links = (line.split('\t') + ['', '', ''])[:4]
            targets[name] = (kind, [s for s in sources.split(',') if s], [l for l in links.split(',') if l])
    problems = []
    ui_targets = {n for n, (k, _, _) in targets.items() if k == 'UI'}
    for name, (kind, sources, links) in sorted(targets.items()):
        if kind != 'CORE':
            continue
        for link in links:
            if link in ('Qt6::Widgets', 'Qt::Widgets') or link in ui_targets:
                problems.append('core target %s links %s' % (name, link))
        for source in sources:
            chain = widget_reach(src_dir, source, widgets, {})
            if chain:
                problems.append('core source %s reaches a widget header: %s'
                                % (os.path.relpath(source, src_dir), ' -> '.join(
                                    os.path.relpath(c, src_dir) if os.path.isabs(c) else c for c in chain)))
    for root, _, files in os.walk(src_dir):
        rel_root = os.path.relpath(root, src_dir)
        top = rel_root.split(os.sep)[0]
        if top in ('shell', 'app'):
            continue
        for file in files:
            path = os.path.join(root, file)
            for kind, name in includes_of(path):
                if kind == '"' and name.startswith('shell/') and not name.startswith('shell/core/'):
                    problems.append('%s includes "%s", a header of the shell above the core'
                                    % (os.path.relpath(path, src_dir), name))
    for problem in problems:
        print(problem)
    if problems:
        print('%d layering problem(s)' % len(problems))
        return 1
    print('layering: %d targets checked, no problem' % len(targets))
    return 0


if __name__ == '__main__':
    sys.exit(main())
