#!/usr/bin/env python3
"""scripts/check-docs on throwaway trees: a clean doc passes, each kind of bad name is one fault
on its own line, and the allowlist suppresses only what it lists (with a reason)."""

import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

CHECKER = Path(__file__).resolve().parents[2] / "scripts" / "check-docs"

# A small tree: a game class, a test, a scene, the app's options, two scripts and the presets.
TREE = {
    "app/options.cpp": 'if (a == "--headless") {} else if (a == "--verbose" || a == "-v") {}\n',
    "game/widget.h": "class Widget {\npublic:\n    void Spin();\n    int turns = 0;\n};\n",
    "game/widget.cpp": "void Widget::Spin() { ++turns; }\n",
    # "Fly" is a word of the tree, but not one of Widget's.
    "game/bird.h": "class Bird {\npublic:\n    void Fly();\n};\n",
    "tests/game/widget_test.cpp": "TEST(WidgetTest, Spins) {}\n",
    "content/scenes/Range.json": '{"scene": "Range", "objects": [{"name": "HudPanel"}]}\n',
    "scripts/tool": "#!/bin/sh\n# usage: scripts/tool [--fast]\n",
    "scripts/run-game": '#!/bin/sh\nbin="$root/build/release/gunstand"\nexec "$bin" "$@"\n',
    "CMakeLists.txt": 'option(GUNSTAND_FAST "Fast" ON)\nfile(WRITE gunstand-features.txt "")\n',
    "CMakePresets.json": '{"configurePresets": [{"name": "release"}, {"name": "debug"}]}\n',
    "docs/other.md": "# Other\n",
}

CLEAN_DOC = """# Guide

`game/widget.h`, `game/*.h`, `game/widget.{h,cpp}`, `tests/game/<name>_test.cpp`, `game/`,
[the other page](other.md), and in prose tests/game/widget_test.cpp and docs/other.md.
`Widget::Spin`, `Widget.turns`, `Widget::Spin()`, `HudPanel`, `WidgetTest`, `GUNSTAND_FAST`,
`widget.cpp`, `Range.json`.
`gunstand --headless`, `--verbose` (`-v`), `scripts/tool --fast`, `scripts/run-game --headless`,
`cmake --preset release`.

| preset | what |
|---|---|
| `release` | the game |

Plain words, numbers, placeholders and snippets are no names: `clip`, `42`, `PATH`,
`{"a": 1}`, "NoSuchQuotedText". A build output the tree writes:
`build/release/gunstand-features.txt`.

```cpp
NoSuchNameInAnExample();
```
"""

# One bad name a line: (doc line, the fault's kind, the token it names).
BAD_LINES = [
    ("`game/gadget.h`", "path", "game/gadget.h"),
    ("`tests/game/nope_*_test.cpp`", "path", "tests/game/nope_*_test.cpp"),
    ("prose naming game/gone.cpp, a file that is not there", "path", "game/gone.cpp"),
    ("[a link](missing.md)", "link", "missing.md"),
    ("`GadgetPanel`", "name", "GadgetPanel"),
    ("`Widget.Fly`", "member", "Widget.Fly"),
    ("`Bird::Spin`", "member", "Bird::Spin"),
    ("`--bogus`", "option", "--bogus"),
    ("`gunstand --headless --bogus2`", "option", "--bogus2"),
    ("`scripts/tool --slow`", "option", "--slow"),
    ("`scripts/run-game --slower`", "option", "--slower"),
    ("`scripts/missing`", "path", "scripts/missing"),
    ("`cmake --preset nosuch`", "preset", "nosuch"),
    ("`widget.hpp`", "file", "widget.hpp"),
    ("`GUNSTAND_SLOW`", "name", "GUNSTAND_SLOW"),
]


def make_tree(root, extra):
    for path, text in {**TREE, **extra}.items():
        p = Path(root) / path
        p.parent.mkdir(parents=True, exist_ok=True)
        p.write_text(text)


def run_checker(root):
    r = subprocess.run([sys.executable, str(CHECKER), "--root", root],
                       capture_output=True, text=True, timeout=60)
    faults = [line for line in r.stderr.splitlines() if not line.startswith("[docs]")]
    return r.returncode, faults


class CheckDocsTest(unittest.TestCase):
    def check(self, extra):
        with tempfile.TemporaryDirectory() as root:
            make_tree(root, extra)
            return run_checker(root)

    def test_a_clean_doc_passes(self):
        status, faults = self.check({"docs/guide.md": CLEAN_DOC})
        self.assertEqual(faults, [])
        self.assertEqual(status, 0)

    def test_each_bad_name_is_one_fault_on_its_line(self):
        doc = "# Bad\n" + "\n".join(line for line, _, _ in BAD_LINES) + "\n"
        status, faults = self.check({"docs/bad.md": doc})
        self.assertEqual(status, 1)
        for number, (line, what, token) in enumerate(BAD_LINES, 2):
            with self.subTest(line=line):
                mine = [f for f in faults if f.startswith(f"docs/bad.md:{number}: ")]
                self.assertEqual(len(mine), 1, faults)
                self.assertIn(f'{what} "{token}" not found — ', mine[0])
        self.assertEqual(len(faults), len(BAD_LINES), faults)

    def test_readme_and_contributing_are_checked_too(self):
        status, faults = self.check({"README.md": "`NoSuchReadmeName`\n",
                                     "CONTRIBUTING.md": "x\n\n`game/no_such.h`\n"})
        self.assertEqual(status, 1)
        self.assertEqual(sorted(f.split(" — ")[0] for f in faults), [
            'CONTRIBUTING.md:3: path "game/no_such.h" not found',
            'README.md:1: name "NoSuchReadmeName" not found'])

    def test_a_span_across_lines_is_reported_at_its_start(self):
        status, faults = self.check({"docs/wrap.md": "one `gunstand\n--wrapped` two\n"})
        self.assertEqual([f.split(" — ")[0] for f in faults],
                         ['docs/wrap.md:1: option "--wrapped" not found'])

    def test_a_folder_map_lists_every_subfolder_that_exists(self):
        doc = ("```\napp/      the app\ncontent/  data\ndocs/     pages\n"
               "game/     the game\n  gone/   not there\n"
               "          parts/ a description's second line, not an entry\n"
               "scripts/  scripts\n```\n")
        status, faults = self.check({"docs/map.md": doc, "game/parts/a.h": "\n"})
        self.assertEqual(status, 1)
        self.assertEqual(sorted(f.split(" — ")[0] for f in faults), [
            'docs/map.md:2: folder map entry "tests/" not found',
            'docs/map.md:5: folder map entry "game/parts/" not found',
            'docs/map.md:6: folder "game/gone/" not found'])

    def test_the_allowlist_suppresses_only_what_it_lists(self):
        cases = [
            # (allowlist, faults left, besides the doc's second name)
            ("GadgetPanel  named in the doc as what the game lacks\n", []),
            ("GadgetPanel\n", ['check-docs.allow:1: reason for "GadgetPanel" not found']),
            ("GadgetPanel  a reason\nNeverNamed  a reason\n",
             ['scripts/check-docs.allow:2: allowed "NeverNamed" not found in any doc fault']),
        ]
        for allow, left in cases:
            with self.subTest(allow=allow):
                status, faults = self.check({"docs/a.md": "`GadgetPanel` `OtherGadget`\n",
                                             "scripts/check-docs.allow": allow})
                self.assertEqual(status, 1)
                self.assertEqual(sorted(f.split(" — ")[0] for f in faults), sorted(
                    ['docs/a.md:1: name "OtherGadget" not found'] + left))


if __name__ == "__main__":
    unittest.main(verbosity=2)
