"""The folder check of scripts/check-layers.py on small planted trees."""

import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "check-layers.py")
FOLDERS = ["Analytics", "Software Update", "Support", "Controls", "Git Client", "Tool Integration", "Settings",
           "Data Model", "History", "Commit Summaries", "Document", "Scopes", "Changesets", "Application"]


class FolderLayersTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.TemporaryDirectory()
        for folder in FOLDERS:
            self.write(f"{folder}/TS{folder.replace(' ', '')}Base.h", "#pragma once\n")

    def tearDown(self):
        self.root.cleanup()

    def write(self, path, text):
        full = os.path.join(self.root.name, "Source", path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, "w") as file:
            file.write(text)

    def check(self, folder=None):
        run = subprocess.run([sys.executable, SCRIPT, "--folders", folder or self.root.name],
                             capture_output=True, text=True)
        return run.returncode, run.stderr

    def test_untouched_tree_passes(self):
        self.assertEqual(self.check(), (0, ""))

    def test_includes_of_own_and_lower_folders_pass(self):
        self.write("Application/Windows/TSWindow.cpp",
                   '#include "TSWindow.h"\n#include "TSDocumentBase.h"\n#include "TSControlsBase.h"\n')
        self.write("Application/Windows/TSWindow.h", '#include "TSApplicationBase.h"\n')
        self.write("Document/TSDocument.cpp", '#include "Data Model/TSDataModelBase.h"\n')
        self.assertEqual(self.check(), (0, ""))

    def test_upward_include_fails_naming_file_and_line(self):
        self.write("Document/Sub/TSDocument.cpp", '#include "TSDocument.h"\n\n#include "TSApplicationBase.h"\n')
        status, errors = self.check()
        self.assertEqual(status, 1)
        self.assertIn("Source/Document/Sub/TSDocument.cpp:3: includes Application/TSApplicationBase.h", errors)

    def test_include_resolves_beside_the_including_file_first(self):
        # A header of one name in the folder itself and in a higher folder.
        self.write("Document/TSShared.h", "#pragma once\n")
        self.write("Application/TSShared.h", "#pragma once\n")
        self.write("Document/TSUser.cpp", '#include "TSShared.h"\n')
        self.assertEqual(self.check(), (0, ""))

    def test_folders_of_one_rank_may_include_each_other_but_not_in_a_circle(self):
        self.write("Git Client/TSClient.cpp", '#include "TSToolIntegrationBase.h"\n')
        self.assertEqual(self.check(), (0, ""))
        self.write("Tool Integration/TSTool.cpp", '#include "TSGitClientBase.h"\n')
        status, errors = self.check()
        self.assertEqual(status, 1)
        self.assertIn("circle of folders: Git Client -> Tool Integration -> Git Client", errors)

    def test_subfolder_placed_on_its_own_takes_its_own_place(self):
        # The data model's URL helpers live under Application, yet sit below the Git client.
        self.write("Application/NSURL+GRNLAdditions/NSURLGRNLAdditions.h", '#include "TSControlsBase.h"\n')
        self.write("Data Model/TSResource.cpp", '#include "NSURLGRNLAdditions.h"\n')
        self.assertEqual(self.check(), (0, ""))
        self.write("Application/NSURL+GRNLAdditions/NSURLGRNLAdditions.h", '#include "TSDocumentBase.h"\n')
        status, errors = self.check()
        self.assertEqual(status, 1)
        self.assertIn("includes Document/TSDocumentBase.h (Source/Document is above "
                      "Source/Application/NSURL+GRNLAdditions)", errors)

    def test_placed_subfolder_stands_below_its_own_folder(self):
        # The scopes' protocols sit below the documents that hold them; the rest of Scopes stays above.
        self.write("Scopes/Scope Interfaces/TSScopeProtocol.h", '#include "TSControlsBase.h"\n')
        self.write("Document/TSDocument.cpp", '#include "TSScopeProtocol.h"\n')
        self.assertEqual(self.check(), (0, ""))
        self.write("Document/TSDocument.cpp", '#include "TSScopeProtocol.h"\n#include "TSScopesBase.h"\n')
        status, errors = self.check()
        self.assertEqual(status, 1)
        self.assertIn("Source/Document/TSDocument.cpp:2: includes Scopes/TSScopesBase.h "
                      "(Source/Scopes is above Source/Document)", errors)

    def test_folder_without_a_place_fails(self):
        self.write("Gadgets/TSGadget.h", "#pragma once\n")
        status, errors = self.check()
        self.assertEqual(status, 1)
        self.assertIn("Source/Gadgets has no place in FOLDER_LAYERS", errors)

    def test_folder_without_source_fails_instead_of_checking_nothing(self):
        # Source/ itself given, with an upward include inside that must not pass unseen.
        self.write("Document/TSDocument.cpp", '#include "TSApplicationBase.h"\n')
        for folder in (os.path.join(self.root.name, "Source"), os.path.join(self.root.name, "Source", "Document")):
            with self.subTest(folder=folder):
                status, errors = self.check(folder)
                self.assertEqual(status, 1)
                self.assertIn(f"{folder} holds no Source/ folder", errors)

    def test_example_content_is_not_checked(self):
        self.write("Application/Examples/Example Content/old/src/main.h", '#include "TSApplicationBase.h"\n')
        self.write("Controls/Examples/Example Content/old/src/main.h", '#include "TSApplicationBase.h"\n')
        self.assertEqual(self.check(), (0, ""))


if __name__ == "__main__":
    unittest.main()
