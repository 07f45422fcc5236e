#!/usr/bin/env python3
"""The page and the package for learning platforms are the same bytes from any build folder,
and none of their files holds a path of the machine that built them: the page is built a second
time, in another folder, and compared file by file with the first build's.

usage: page_reproducible_test.py SOURCE_DIR BUILD_DIR PAGE_DIR PACKAGE.zip SCRATCH_DIR
(BUILD_DIR, PAGE_DIR and PACKAGE.zip are the first build's; the second goes in SCRATCH_DIR.)
"""
import os
import shutil
import subprocess
import sys
import zipfile


def build_page(source, folder):
    """The page built as make web builds it, into folder; returns its page folder and zip."""
    page, package = os.path.join(folder, "page"), os.path.join(folder, "korvane-scorm.zip")
    env = dict(os.environ, NODE_PATH="/usr/share/nodejs")
    subprocess.run(["emcmake", "cmake", "-S", source, "-B", os.path.join(folder, "build"),
                    "-DCMAKE_BUILD_TYPE=Release", "-DKORVANE_TESTS=OFF",
                    "-DKORVANE_WEB_DIR=" + page, "-DKORVANE_SCORM_ZIP=" + package],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", os.path.join(folder, "build"), "-j", "4"],
                   check=True, env=env, stdout=subprocess.DEVNULL)
    return page, package


def page_files(page):
    return sorted(n for n in os.listdir(page) if os.path.isfile(os.path.join(page, n)))


def main():
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    source, first_build, first_page, first_zip, scratch = sys.argv[1:]
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    second_page, second_zip = build_page(source, scratch)
    failures = []
    if page_files(first_page) != page_files(second_page):
        failures.append("the two pages hold different files: %s and %s"
                        % (page_files(first_page), page_files(second_page)))
    # The machine's own paths: the folders of the source and of both builds.
    paths = [os.path.realpath(p).encode() for p in (source, first_build, first_page, scratch)]
    contents = {}
    for name in page_files(first_page):
        with open(os.path.join(first_page, name), "rb") as f:
            contents["page " + name] = f.read()
        second = os.path.join(second_page, name)
        if os.path.exists(second):
            with open(second, "rb") as f:
                if f.read() != contents["page " + name]:
                    failures.append(name + " differs between the two builds")
    with open(first_zip, "rb") as f, open(second_zip, "rb") as g:
        if f.read() != g.read():
            failures.append("the package differs between the two builds")
    with zipfile.ZipFile(first_zip) as archive:
        for name in archive.namelist():
            contents["package " + name] = archive.read(name)
    for where, data in contents.items():
        for path in paths:
            if path in data:
                failures.append("%s holds the path %s" % (where, path.decode()))
    if failures:
        sys.exit("\n".join(failures))
    shutil.rmtree(scratch)
    print("the page's %d files and the package are the same from both folders, with no path"
          % len(page_files(first_page)))


main()
