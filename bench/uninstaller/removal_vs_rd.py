#!/usr/bin/env python3
"""Removing an installation with OmbrixUninstall against "cmd /c rd /s /q" of the same tree.

Lays out an installation of FILES files in FOLDERS folders below C:\\App in a private Wine
prefix, uninstalls it silently with the real OmbrixUninstall.exe (a definition file that lists
every file, then the folders deepest first, as a setup writes it; or one "<RECURSIVE>" entry),
lays it out again and removes it with "cmd /c rd /s /q C:\\App". Runs are interleaved; it
prints the medians and the ratio (goal: at most 1.2). For scale it also times the host's own
"rm -rf" of the same tree, without Wine.

  bench/uninstaller/removal_vs_rd.py [--exe build-win32/bin/OmbrixUninstall.exe]
                                     [--files 20000] [--folders 2000] [--runs 3] [--recursive]
"""
import argparse
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time


def wine_env(prefix, home):
    env = dict(os.environ)
    env.update(WINEPREFIX=prefix, HOME=home, WINEDEBUG="-all",
               WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY="")
    return env


def lay_out(drive_c, files, folders):
    """C:\\App with `folders` folders in two levels and `files` files spread over them."""
    app = os.path.join(drive_c, "App")
    top = max(1, int(folders ** 0.5))
    paths = []
    for i in range(folders):
        paths.append(os.path.join(app, "t%03d" % (i % top), "f%05d" % i))
    for path in paths:
        os.makedirs(path, exist_ok=True)
    names = []
    for i in range(files):
        folder = paths[i % folders]
        name = os.path.join(folder, "file%06d.dat" % i)
        with open(name, "wb") as out:
            out.write(b"x" * 100)
        names.append(name)
    return app, names, paths


def windows_path(drive_c, linux_path):
    return "C:\\" + os.path.relpath(linux_path, drive_c).replace("/", "\\")


def write_definition(drive_c, app, names, paths, recursive):
    lines = ["<PROGRAMINFO>", "NAME:Bench App", "VERSION:1.0", "</PROGRAMINFO>",
             "<UNINSTALLFILES>"]
    if recursive:
        lines.append("C:\\App\\*.*<RECURSIVE>")
    else:
        lines += [windows_path(drive_c, n) for n in names]
        lines.append("--SETUPCREATEDFOLDERSFLAG--")
        tops = sorted({os.path.dirname(p) for p in paths})
        # Deepest first, as the folders can only go once they are empty.
        lines += [windows_path(drive_c, p) for p in sorted(paths, reverse=True)]
        lines += [windows_path(drive_c, p) for p in sorted(tops, reverse=True)]
    lines.append("</UNINSTALLFILES>")
    text = "\r\n".join(lines) + "\r\n"
    with open(os.path.join(app, "ombrixun.dat"), "wb") as out:
        out.write(b"\xff\xfe" + text.encode("utf-16-le"))


def timed(command, env):
    start = time.monotonic()
    subprocess.run(command, env=env, check=False, stdout=subprocess.DEVNULL,
                   stderr=subprocess.DEVNULL)
    return time.monotonic() - start


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", default="build-win32/bin/OmbrixUninstall.exe")
    parser.add_argument("--files", type=int, default=20000)
    parser.add_argument("--folders", type=int, default=2000)
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--recursive", action="store_true")
    args = parser.parse_args()
    if not os.path.exists(args.exe):
        sys.exit("no uninstaller at " + args.exe + " (build the win32 preset first)")

    work = tempfile.mkdtemp(prefix="ombrix-bench-")
    prefix, home = os.path.join(work, "prefix"), os.path.join(work, "home")
    os.makedirs(home)
    env = wine_env(prefix, home)
    try:
        os.makedirs(prefix)
        # A server that stays between the runs: otherwise each start pays for its own.
        subprocess.run(["wineserver", "-p"], env=env, check=False)
        subprocess.run(["wineboot", "--init"], env=env, check=True, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL)
        drive_c = os.path.join(prefix, "drive_c")
        bench = os.path.join(drive_c, "Bench")
        os.makedirs(bench, exist_ok=True)
        shutil.copy(args.exe, os.path.join(bench, "OmbrixUn.exe"))
        uninstall = ["wine", "C:\\Bench\\OmbrixUn.exe", "C:\\App\\ombrixun.dat", "/SILENT", "/PP",
                     "/RUNFROMUN"]
        rd = ["wine", "cmd", "/c", "rd", "/s", "/q", "C:\\App"]
        # One warm-up of each, so neither pays for loading Wine's libraries first.
        for command in (uninstall, rd):
            app, names, paths = lay_out(drive_c, 10, 2)
            write_definition(drive_c, app, names, paths, args.recursive)
            timed(command, env)
            shutil.rmtree(app, ignore_errors=True)
        ours, theirs, host = [], [], []
        rm = ["rm", "-rf", os.path.join(drive_c, "App")]
        for run in range(args.runs):
            for label, command, times in (("uninstall", uninstall, ours), ("rd", rd, theirs),
                                          ("rm -rf", rm, host)):
                app, names, paths = lay_out(drive_c, args.files, args.folders)
                write_definition(drive_c, app, names, paths, args.recursive)
                seconds = timed(command, env)
                left = sum(len(f) for _, _, f in os.walk(app)) if os.path.exists(app) else 0
                times.append(seconds)
                print("run %d %-9s %7.2f s  (%d files left)" % (run + 1, label, seconds, left))
                shutil.rmtree(app, ignore_errors=True)
        a, b = statistics.median(ours), statistics.median(theirs)
        kind = "one <RECURSIVE> entry" if args.recursive else "every file listed"
        print("%d files in %d folders, %s" % (args.files, args.folders, kind))
        print("median OmbrixUninstall %.2f s, rd /s /q %.2f s, ratio %.2f (goal <= 1.2)"
              % (a, b, a / b))
        print("host rm -rf of the same tree (no Wine): %.2f s" % statistics.median(host))
    finally:
        subprocess.run(["wineserver", "-k"], env=env, check=False)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
