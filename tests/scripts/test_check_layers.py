"""scripts/check-layers.py on small planted CMake projects with layers of their own."""

import json
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")
LAYERS = {
    "presentation_line": "widgets",
    "layers": [["low", ["Low"]], ["model", ["Model"]], ["widgets", ["Ui"]], ["high", ["High"]]],
}
# Each library compiles one file in a folder of its own and links the ones below.
LIBRARIES = {"Low": [], "Model": ["Low"], "Ui": ["Model", "Qt6::Widgets"], "High": ["Ui"]}


class LayerCheckTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.TemporaryDirectory()
        self.links = {name: list(targets) for name, targets in LIBRARIES.items()}
        for name in LIBRARIES:
            self.write(f"{name.lower()}/{name}.h", "#pragma once\n")
            self.write(f"{name.lower()}/{name}.cpp", f'#include "{name}.h"\n')
        self.write("layers.json", json.dumps(LAYERS))

    def tearDown(self):
        self.root.cleanup()

    def path(self, name):
        return os.path.join(self.root.name, name)

    def write(self, name, text):
        os.makedirs(os.path.dirname(self.path(name)), exist_ok=True)
        with open(self.path(name), "w") as file:
            file.write(text)

    def check(self):
        lines = ["cmake_minimum_required(VERSION 3.25)", "project(Planted LANGUAGES CXX)",
                 "add_library(Qt6::Widgets INTERFACE IMPORTED)", "add_library(Qt6::WebEngineWidgets INTERFACE IMPORTED)"]
        for name, targets in self.links.items():
            lines.append(f"add_library({name} STATIC {name.lower()}/{name}.cpp)")
            if targets:
                lines.append(f"target_link_libraries({name} PUBLIC {' '.join(targets)})")
        self.write("CMakeLists.txt", "\n".join(lines) + "\n")
        subprocess.run(["cmake", "-S", self.path(""), "-B", self.path("build"), "-G", "Ninja"],
                       check=True, capture_output=True)
        run = subprocess.run([sys.executable, SCRIPT, "--layers", self.path("layers.json"), self.path("build")],
                             capture_output=True, text=True)
        return run.returncode, run.stderr

    def assertFailsWith(self, message):
        status, errors = self.check()
        self.assertEqual(status, 1, errors)
        self.assertIn(message, errors)

    def test_untouched_project_passes(self):
        self.assertEqual(self.check(), (0, ""))

    def test_includes_of_own_and_lower_libraries_pass(self):
        self.write("high/High.cpp", '#include "High.h"\n#include "Ui.h"\n#include "low/Low.h"\n')
        self.write("model/Model.h", '#pragma once\n#include "Low.h"\n')
        self.assertEqual(self.check(), (0, ""))

    def test_upward_include_fails_naming_file_and_line(self):
        for including, before in (("low/Low.cpp", '#include "Low.h"\n'), ("low/Low.h", "#pragma once\n")):
            with self.subTest(including=including):
                self.write(including, '#pragma once\n\n#include "Model.h"\n')
                self.assertFailsWith(f"{including}:3: includes model/Model.h (of Model (model), above Low (low))")
                self.write(including, before)

    def test_a_header_nobody_compiles_belongs_to_its_folder(self):
        self.write("high/HighOnly.h", "#pragma once\n")
        self.write("model/Model.cpp", '#include "HighOnly.h"\n')
        self.assertFailsWith("model/Model.cpp:1: includes high/HighOnly.h (of High (high), above Model (model))")

    def test_include_resolves_beside_the_including_file_first(self):
        self.write("low/Shared.h", "#pragma once\n")
        self.write("high/Shared.h", "#pragma once\n")
        self.write("low/Low.cpp", '#include "Shared.h"\n')
        self.assertEqual(self.check(), (0, ""))

    def test_upward_link_fails(self):
        self.links["Low"].append("Model")
        status, errors = self.check()
        self.assertEqual(status, 1)
        self.assertIn("Low links Model, which is not below it", errors)
        self.assertIn("cycle: ", errors)

    def test_widgets_below_the_presentation_line_fail_directly_or_through_a_link(self):
        for module in ("Qt6::Widgets", "Qt6::WebEngineWidgets"):
            with self.subTest(module=module):
                self.links["Low"] = [module]
                status, errors = self.check()
                self.assertEqual(status, 1)
                self.assertIn("Low reaches Qt Widgets below the presentation line", errors)
                self.assertIn("Model reaches Qt Widgets below the presentation line", errors)
                self.assertNotIn("Ui reaches", errors)

    def test_library_without_a_layer_fails(self):
        self.links["Extra"] = ["Low"]
        self.write("extra/Extra.cpp", "\n")
        self.assertFailsWith("Extra has no layer in layers.json")


if __name__ == "__main__":
    unittest.main()
