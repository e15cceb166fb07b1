#pragma once

class TSExportSavePanelAccessoryViewController;

// Told when the user picks another file type under the export panel.
class TSExportSavePanelAccessoryDelegate
{
public:
    virtual ~TSExportSavePanelAccessoryDelegate() = default;
    virtual void accessoryViewControllerDidChangeFileTypeSelection(TSExportSavePanelAccessoryViewController *controller)
        = 0;
};
