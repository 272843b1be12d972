"""The Debian package end to end: built from the release build with CPack, unpacked
into a scratch root with `dpkg -x`, and the program and its manual page used from
there. Skipped, naming the package, where dpkg-shlibdeps (dpkg-dev) or file is
missing: without them the dependencies would be the stated ones, not derived.
"""
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import tmuxlib  # noqa: E402

WORK = tempfile.mkdtemp(prefix="q4e2e-package-")
STATE = {}


def project_version():
    if os.environ.get("Q4_VERSION"):
        return os.environ["Q4_VERSION"]
    with open(os.path.join(tmuxlib.SOURCE_DIR, "CMakeLists.txt")) as f:
        return re.search(r"project\(q4edit VERSION ([0-9.]+)", f.read()).group(1)


def package():
    """Builds the .deb once (into WORK, beside nothing else) and unpacks it."""
    if "deb" not in STATE:
        config = os.path.join(tmuxlib.BUILD_DIR, "CPackConfig.cmake")
        run = subprocess.run(["cpack", "-G", "DEB", "--config", config, "-B", WORK],
                             capture_output=True, text=True, cwd=tmuxlib.BUILD_DIR)
        debs = glob.glob(os.path.join(WORK, "q4edit_*.deb"))
        assert run.returncode == 0 and len(debs) == 1, "cpack failed:\n%s%s" % (run.stdout, run.stderr)
        root = os.path.join(WORK, "root")
        subprocess.run(["dpkg", "-x", debs[0], root], check=True)
        STATE["deb"], STATE["root"] = debs[0], root
    return STATE["deb"], STATE["root"]


def control(field):
    return subprocess.run(["dpkg-deb", "-f", package()[0], field], check=True,
                          capture_output=True, text=True).stdout.strip()


def packages_of_linked_libraries(binary):
    """The Debian packages that hold the shared libraries the binary loads."""
    packages = set()
    for line in subprocess.run(["ldd", binary], check=True, capture_output=True, text=True).stdout.splitlines():
        match = re.search(r"=> (/\S+)", line)
        if not match:
            continue  # the vDSO and the dynamic loader itself
        owner = subprocess.run(["dpkg", "-S", os.path.realpath(match.group(1))], capture_output=True,
                               text=True)
        if owner.returncode != 0:  # merged /usr: dpkg knows the /lib path
            owner = subprocess.run(["dpkg", "-S", match.group(1)], capture_output=True, text=True)
        assert owner.returncode == 0, "no package holds %s" % match.group(1)
        packages.add(owner.stdout.split(":")[0])
    return packages


def test_the_package_is_named_and_versioned_and_depends_on_every_library_it_loads():
    deb, root = package()
    version = project_version()
    assert os.path.basename(deb).startswith("q4edit_%s_" % version), deb
    assert control("Package") == "q4edit"
    assert control("Version") == version, control("Version")
    depends = {d.split()[0] for d in control("Depends").split(", ")}
    needed = packages_of_linked_libraries(os.path.join(root, "usr", "bin", "q4edit"))
    assert {"libc6", "libtinfo6"} <= needed, needed
    assert needed <= depends, "Depends lacks %s (has %s)" % (needed - depends, depends)


def test_the_package_holds_the_program_its_manual_page_and_documents():
    listing = subprocess.run(["dpkg-deb", "-c", package()[0]], check=True, capture_output=True,
                             text=True).stdout
    files = {line.split()[-1] for line in listing.splitlines() if not line.startswith("d")}
    expected = {"./usr/bin/q4edit", "./usr/share/man/man1/q4edit.1.gz",
                "./usr/share/doc/q4edit/README.md", "./usr/share/doc/q4edit/LICENSE",
                "./usr/share/doc/q4edit/copyright", "./usr/share/doc/q4edit/saved-game-json.md",
                "./usr/share/doc/q4edit/saved-game.schema.json", "./usr/share/doc/q4edit/examples/DEMO.SAV",
                "./usr/share/bash-completion/completions/q4edit"}
    assert files == expected, "unexpected files: %s; missing: %s" % (files - expected, expected - files)
    assert re.search(r"^-rwxr-xr-x .* \./usr/bin/q4edit$", listing, re.M), listing


def test_the_unpacked_program_reports_its_version():
    _, root = package()
    run = subprocess.run([os.path.join(root, "usr", "bin", "q4edit"), "--version"],
                         capture_output=True, text=True, timeout=10)
    assert run.returncode == 0, (run.returncode, run.stderr)
    first = run.stdout.splitlines()[0] if run.stdout else ""
    assert first == "q4edit %s" % project_version(), run.stdout
    print("q4edit --version from the unpacked package:\n" + run.stdout.rstrip())


def test_the_unpacked_program_shows_the_example_saved_game():
    _, root = package()
    example = os.path.join(root, "usr", "share", "doc", "q4edit", "examples", "DEMO.SAV")
    run = subprocess.run([os.path.join(root, "usr", "bin", "q4edit"), "show", example, "1"],
                         capture_output=True, text=True, timeout=10, env=dict(os.environ, LANG="C.UTF-8"))
    assert run.returncode == 0 and "Siegfried" in run.stdout, (run.returncode, run.stdout, run.stderr)


def manual_page_text(root):
    page = os.path.join(root, "usr", "share", "man", "man1", "q4edit.1.gz")
    run = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], capture_output=True,
                         text=True, env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="",
                                             LANG="C.UTF-8", LC_ALL="C.UTF-8"), timeout=30)
    assert run.returncode == 0 and not run.stderr.strip(), run.stderr
    return re.sub(r".\x08", "", run.stdout)  # overstrike bold and underline


def test_the_manual_page_names_every_installed_file_and_how_to_quit():
    tmuxlib.require(tmuxlib.missing_program("man", "man-db"))
    deb, root = package()
    text = manual_page_text(root)
    files = re.search(r"^FILES$(.*?)^[A-Z ]+$", text, re.M | re.S).group(1)
    listing = subprocess.run(["dpkg-deb", "-c", deb], check=True, capture_output=True, text=True).stdout
    for line in listing.splitlines():
        path = line.split()[-1][1:]
        if not line.startswith("d"):
            assert path in files, "FILES does not name %s:\n%s" % (path, files)
    keys = re.search(r"^KEYS$(.*?)^[A-Z ]+$", text, re.M | re.S).group(1)
    assert "Alt+D" in keys and "Beenden" in keys and "Ctrl+C" in keys, keys


def test_the_unpacked_manual_page_renders_without_warnings():
    tmuxlib.require(tmuxlib.missing_program("man", "man-db"))
    _, root = package()
    page = os.path.join(root, "usr", "share", "man", "man1", "q4edit.1.gz")
    run = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], capture_output=True,
                         text=True, env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="",
                                             LANG="C.UTF-8", LC_ALL="C.UTF-8"), timeout=30)
    assert run.returncode == 0 and not run.stderr.strip(), run.stderr
    text = re.sub(r".\x08", "", run.stdout)  # overstrike bold and underline
    for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "COMMANDS", "KEYS", "DATA SAFETY", "FILES",
                    "ENVIRONMENT", "EXIT STATUS", "EXAMPLES"):
        assert re.search(r"^%s$" % section, text, re.M), "no section %s in the manual page" % section
    for name in ("TERM", "LANG", "NO_COLOR"):
        assert re.search(r"^ +%s\b" % name, text, re.M), "ENVIRONMENT lacks %s" % name
    assert all(len(line) <= 80 for line in text.splitlines()), "a line wider than 80 columns"


if __name__ == "__main__":
    try:
        tmuxlib.require(tmuxlib.missing_program("dpkg-shlibdeps", "dpkg-dev"))
        tmuxlib.require(tmuxlib.missing_program("file", "file"))
        tmuxlib.require(tmuxlib.missing_program("cpack", "cmake"))
    except tmuxlib.Skipped as why:
        shutil.rmtree(WORK, ignore_errors=True)
        tmuxlib.skip_now(str(why))
    try:
        tmuxlib.run_tests([
            test_the_package_is_named_and_versioned_and_depends_on_every_library_it_loads,
            test_the_package_holds_the_program_its_manual_page_and_documents,
            test_the_unpacked_program_reports_its_version,
            test_the_unpacked_program_shows_the_example_saved_game,
            test_the_manual_page_names_every_installed_file_and_how_to_quit,
            test_the_unpacked_manual_page_renders_without_warnings,
        ])
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
