"""How make configures a build directory (tools/configure.sh), on scratch directories:
a new one builds the program without GoogleTest, and an existing one keeps the
generator it was made with, so installing ninja-build later does not break it.
"""
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import tmuxlib  # noqa: E402

CONFIGURE = os.path.join(tmuxlib.SOURCE_DIR, "tools", "configure.sh")
WORK = tempfile.mkdtemp(prefix="q4e2e-build-")


def cache(build):
    with open(os.path.join(build, "CMakeCache.txt")) as f:
        return dict(line.split("=", 1) for line in f.read().splitlines()
                    if "=" in line and not line.startswith(("#", "//")))


def configure(build, *settings):
    run = subprocess.run([CONFIGURE, build] + list(settings), cwd=tmuxlib.SOURCE_DIR,
                         capture_output=True, text=True)
    assert run.returncode == 0, "configure.sh failed:\n%s%s" % (run.stdout, run.stderr)
    return run


def test_a_new_build_directory_for_the_program_alone_needs_no_googletest():
    build = os.path.join(WORK, "program")
    configure(build, "-DCMAKE_BUILD_TYPE=Release", "--", "-DBUILD_TESTING=OFF")
    values = cache(build)
    assert values["BUILD_TESTING:BOOL"] == "OFF", values["BUILD_TESTING:BOOL"]
    assert not any(k.startswith(("GTEST_", "GTest_")) for k in values), "GoogleTest was looked for"
    assert values["CMAKE_GENERATOR:INTERNAL"] == ("Ninja" if shutil.which("ninja") else "Unix Makefiles")


def test_an_existing_build_directory_keeps_its_generator_and_its_settings():
    build = os.path.join(WORK, "made-with-make")
    subprocess.run(["cmake", "-S", tmuxlib.SOURCE_DIR, "-B", build, "-G", "Unix Makefiles",
                    "-DBUILD_TESTING=OFF", "-DCMAKE_BUILD_TYPE=Release"], check=True, capture_output=True)
    settled = configure(build, "-DCMAKE_BUILD_TYPE=Release", "--", "-DBUILD_TESTING=ON")
    assert settled.stdout == "", "cmake ran again although nothing changed:\n" + settled.stdout
    assert cache(build)["BUILD_TESTING:BOOL"] == "OFF", "a default for new directories was applied"
    configure(build, "-DCMAKE_BUILD_TYPE=Debug")  # a setting that must hold: cmake runs
    values = cache(build)
    assert values["CMAKE_GENERATOR:INTERNAL"] == "Unix Makefiles", values["CMAKE_GENERATOR:INTERNAL"]
    assert values["CMAKE_BUILD_TYPE:STRING"] == "Debug"


if __name__ == "__main__":
    try:
        tmuxlib.run_tests([
            test_a_new_build_directory_for_the_program_alone_needs_no_googletest,
            test_an_existing_build_directory_keeps_its_generator_and_its_settings,
        ])
    finally:
        shutil.rmtree(WORK, ignore_errors=True)
