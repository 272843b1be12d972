#!/usr/bin/env python3
"""PNG pictures of the web page in headless Chromium, for reviewing how it looks:
the "^Editieren" menu open, "Charakter Werte", the file dialog and a message box.

Usage: tests/web/screenshots.py DIRECTORY [--scale N]   (N: device pixel ratio, default 1)
The page is the one `make web` builds (Q4_WEB_SITE, else build-web/site).
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import scenarios  # noqa: E402
import weblib  # noqa: E402


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("directory")
    ap.add_argument("--scale", type=float, default=1.0)
    args = ap.parse_args()
    os.makedirs(args.directory, exist_ok=True)
    work = weblib.tmuxlib.work_directory("q4web-shots-")
    demo = scenarios.write_game(work, scenarios.DEMO)
    short = scenarios.write_game(work, scenarios.SHORT)
    site = weblib.Site(weblib.site_directory())
    try:
        with weblib.Browser(site, width=1280, height=900) as b:
            if args.scale != 1.0:
                b.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
                    "width": 1280, "height": 900, "deviceScaleFactor": args.scale, "mobile": False})

            def shot(name, needle):
                b.wait_for(needle)
                path = os.path.join(args.directory, name + ".png")
                b.driver.save_screenshot(path)
                print(path)

            b.load()
            with open(demo, "rb") as f:
                data = f.read()
            b.folder({"SPIEL1.SAV": data, "spiel2.sav": data}, directories=["ALT"])
            b.send("Alt+D", "type:ö")
            shot("datei-oeffnen", "SPIEL1.SAV")
            b.send("type:SPIEL1.SAV", "Enter", "Alt+P", "Enter", "Alt+E")
            shot("menu-editieren", "Gegenst")
            b.send("type:c")
            shot("charakter-werte", "Charactereigenschaften")
            b.send("Esc")
            b.pick_file(short)
            shot("meldung-zu-kurz", "zu kurz")
    finally:
        site.close()


if __name__ == "__main__":
    main()
