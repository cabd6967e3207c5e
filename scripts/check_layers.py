#!/usr/bin/env python3
"""Checks the include graph of src/ against layers.txt.

Every `#include "dir/file.h"` of a file under src/ is an edge from the file's library to the
included file's library (the longest library path of layers.txt that contains it). An edge is
allowed when it stays inside one library or goes to a library the first one builds on, directly
or through others. SDL and OpenGL window headers may only be included by the shell (src/app) and
by platform folders named sdl; processes and libraries are started and loaded only there and in
platform/posix. Prints every offending line and exits 1 when there is one.
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
# Window-system headers: only the shell and SDL platform folders talk to the window system.
WINDOW_HEADER = re.compile(r'^(SDL2?/|SDL[_.]|SDL$|GL/glx|X11/)')
# Starting programs and loading libraries: only through the host services (platform/posix) or
# in the shell.
PROCESS_HEADER = re.compile(r'^(dlfcn|spawn|sys/wait)\.h$')


def read_layers(path):
    layers = {}
    for number, line in enumerate(path.read_text().splitlines(), 1):
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        if ':' not in line:
            sys.exit(f'{path}:{number}: expected "library : libraries"')
        name, below = line.split(':', 1)
        name = name.strip()
        for dependency in below.split():
            if dependency not in layers:
                sys.exit(f'{path}:{number}: {name} builds on {dependency}, which is not listed above it')
        layers[name] = below.split()
    return layers


def closure(layers):
    reachable = {}
    for name in layers:  # listed bottom-up, so every dependency is already complete
        below = set()
        for dependency in layers[name]:
            below.add(dependency)
            below |= reachable[dependency]
        reachable[name] = below
    return reachable


def library_of(relative, layers):
    best = None
    for name in layers:
        if relative == name or relative.startswith(name + '/'):
            if best is None or len(name) > len(best):
                best = name
    return best


def may_start_processes(relative):
    return relative.split('/')[0] == 'app' or relative.startswith('platform/posix/')


def may_include_window_headers(relative):
    parts = relative.split('/')
    return parts[0] == 'app' or ('platform' in parts and 'sdl' in parts)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else '.').resolve()
    layers = read_layers(root / 'layers.txt')
    reachable = closure(layers)
    src = root / 'src'
    problems = []
    for path in sorted(src.rglob('*')):
        if path.suffix not in ('.h', '.cpp') or not path.is_file():
            continue
        relative = path.relative_to(src).as_posix()
        library = library_of(relative, layers)
        if library is None:
            problems.append(f'src/{relative}: in no library of layers.txt')
            continue
        for number, line in enumerate(path.read_text(errors='replace').splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            kind, header = match.groups()
            where = f'src/{relative}:{number}'
            if kind == '<':
                if WINDOW_HEADER.match(header) and not may_include_window_headers(relative):
                    problems.append(f'{where}: <{header}> outside the shell and SDL platform folders')
                if PROCESS_HEADER.match(header) and not may_start_processes(relative):
                    problems.append(f'{where}: <{header}> outside the shell and platform/posix')
                continue
            if not (src / header).is_file():
                continue  # generated headers and headers beside the file
            target = library_of(header, layers)
            if target is None or target == library or target in reachable[library]:
                continue
            problems.append(f'{where}: {library} includes "{header}" of {target}, '
                            f'which {library} does not build on')
    for problem in problems:
        print(problem)
    if problems:
        print(f'{len(problems)} include(s) break the layering of layers.txt')
        return 1
    print(f'layering holds: {len(layers)} libraries')
    return 0


if __name__ == '__main__':
    sys.exit(main())
