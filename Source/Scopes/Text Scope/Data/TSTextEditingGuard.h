#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class TSTextScopeDataController;

// The warning before a merge choice changes text that the comparison shows
// filtered, or normalised from JSON, on the fly: saving would write that
// text over the original file. Each kind of warning shows once, as a sheet
// on the window (edit, switch to the original, or cancel), until cancelled.
// Owned by the text scope's view controller; main thread only.
class TSTextEditingGuard
{
public:
    enum Kind { Filtered, Normalized, KindCount };

    explicit TSTextEditingGuard(TSTextScopeDataController &dataController)
        : m_dataController(dataController)
    {
    }

    // Whether side A's or B's text is shown filtered (normalised).
    bool applies(Kind kind) const;
    bool hasShownAlert(Kind kind) const { return (*m_shownAlert)[kind]; }
    void setShownAlert(Kind kind, bool shown) { (*m_shownAlert)[kind] = shown; }

    // Whether a command may change the text now. When the kind applies and
    // its alert has not shown, it shows on the window instead: "Edit" calls
    // edit, "Switch to Original" calls switchToOriginal, and a cancel lets
    // the alert show again next time.
    bool allowsEditing(Kind kind, QWidget *window, std::function<void()> edit, std::function<void()> switchToOriginal);

private:
    TSTextScopeDataController &m_dataController;
    // Shared with an open alert, whose answer may come after the guard is gone.
    std::shared_ptr<std::array<bool, KindCount>> m_shownAlert = std::make_shared<std::array<bool, KindCount>>();
};
