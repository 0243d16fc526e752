#!/usr/bin/python3
"""The Android app's two builds that need no Android SDK, checked on the desktop.

native: the app's native library from proj.android/app/CMakeLists.txt. The host's libraries stand
  in for the NDK's prefix of one ABI (DEPS/ABI/lib/pkgconfig links the host's pkg-config files),
  the host's compiler for the NDK's. The library must link with every symbol resolved and export
  what the Java side and SDL's activity look up by name.
glue: the Java glue (app/src/glue) with the plain platform classes (app/src/main/java), compiled
  against stand-ins of the Android classes it uses (tests/android/standins) and the app's R class
  made from its resources, for the app's Java version.
"""
import argparse
import os
import re
import subprocess
import sys

ABI = 'x86_64'
EXPORTED = [
    'JNI_OnLoad',
    'SDL_main',
    'Java_org_panda_game_NativeBridge_ScaleMyView',
    'Java_org_panda_game_NativeBridge_isAdColonyAdAvailable',
    'Java_org_panda_game_NativeBridge_AdColonyVideoShown',
    'Java_org_panda_game_NativeBridge_saveShareCallback',
]


def host_prefix(deps):
    """DEPS/ABI with lib/pkgconfig linking every pkg-config file the host has (first one wins)."""
    pc = os.path.join(deps, ABI, 'lib', 'pkgconfig')
    os.makedirs(pc, exist_ok=True)
    path = subprocess.run(['pkg-config', '--variable', 'pc_path', 'pkg-config'], check=True,
                          capture_output=True, text=True).stdout.strip()
    for folder in path.split(':'):
        if not os.path.isdir(folder):
            continue
        for name in sorted(os.listdir(folder)):
            link = os.path.join(pc, name)
            if name.endswith('.pc') and not os.path.lexists(link):
                os.symlink(os.path.join(folder, name), link)


def run(cmd):
    print('+ ' + ' '.join(cmd), flush=True)
    subprocess.run(cmd, check=True)


def native(a):
    deps = os.path.join(a.work, 'deps')
    build = os.path.join(a.work, 'build')
    host_prefix(deps)
    # No build type: no optimisation, no debug information and no sanitizers, the lightest build
    # that compiles and links every file of the library.
    compilers = [f'-DCMAKE_C_COMPILER={a.cc}'] if a.cc else []
    compilers += [f'-DCMAKE_CXX_COMPILER={a.cxx}'] if a.cxx else []
    run([a.cmake, '-S', a.app, '-B', build, '-G', a.generator, '-DCMAKE_BUILD_TYPE=',
         f'-DANDROID_ABI={ABI}', f'-DPANDA_ANDROID_DEPS={deps}'] + compilers)
    run([a.cmake, '--build', build, '--target', 'main'])

    library = None
    for root, _, files in os.walk(build):
        if 'libmain.so' in files:
            library = os.path.join(root, 'libmain.so')
    if not library:
        sys.exit('FAILED: the build made no libmain.so')
    symbols = subprocess.run([a.nm, '-D', '--defined-only', library], check=True,
                             capture_output=True, text=True).stdout.split()
    missing = [name for name in EXPORTED if name not in symbols]
    if missing:
        sys.exit(f'FAILED: {library} does not export {", ".join(missing)}')
    print(f'ok {library}: every symbol resolved; exports {", ".join(EXPORTED)}')


def java_files(folder):
    return sorted(os.path.join(root, f) for root, _, files in os.walk(folder)
                  for f in files if f.endswith('.java'))


def glue(a):
    # The R class Android's build makes from the resources: one constant a string.
    strings = os.path.join(a.app, 'src', 'main', 'res', 'values', 'strings.xml')
    with open(strings, encoding='utf-8') as f:
        names = re.findall(r'<string\s+name="([A-Za-z_][A-Za-z0-9_]*)"', f.read())
    r = os.path.join(a.work, 'gen', 'org', 'panda', 'game', 'R.java')
    os.makedirs(os.path.dirname(r), exist_ok=True)
    with open(r, 'w', encoding='utf-8') as f:
        f.write('package org.panda.game;\n\npublic final class R {\n'
                '  public static final class string {\n')
        for n, name in enumerate(names):
            f.write(f'    public static final int {name} = {0x7f010000 + n};\n')
        f.write('  }\n}\n')
    sources = (java_files(a.standins) + java_files(os.path.join(a.app, 'src', 'main', 'java')) +
               java_files(os.path.join(a.app, 'src', 'glue', 'java')) + [r])
    run([a.javac, '--release', '11', '-Xlint:all', '-Werror', '-d',
         os.path.join(a.work, 'classes')] + sources)
    print(f'ok: the glue compiles ({len(sources)} files)')


def main():
    p = argparse.ArgumentParser()
    p.add_argument('what', choices=['native', 'glue'])
    p.add_argument('--app', required=True, help='proj.android/app')
    p.add_argument('--work', required=True, help="this check's own folder")
    p.add_argument('--cmake', default='cmake')
    p.add_argument('--generator', default='Ninja')
    p.add_argument('--cc')
    p.add_argument('--cxx')
    p.add_argument('--nm', default='nm')
    p.add_argument('--javac', default='javac')
    p.add_argument('--standins', help='the stand-in classes (glue)')
    a = p.parse_args()
    if a.what == 'native':
        native(a)
    else:
        glue(a)


if __name__ == '__main__':
    try:
        main()
    except subprocess.CalledProcessError as e:
        sys.exit(f'FAILED: {" ".join(e.cmd)} ended with status {e.returncode}')
