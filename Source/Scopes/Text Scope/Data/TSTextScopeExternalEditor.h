#pragma once

#include "VLRange.h"
#include "VLSide.h"

#include <QObject>
#include <QString>

class TSTextScopeViewController;

// Opening side A's or side B's file in the user's text editor at the place of
// the pane's insertion point in the file's own text, after asking to save
// unsaved edits and warning about a normalised or filtered side. Owned by its
// text scope controller, whose externalEditorRequested signal carries the
// request; main thread only.
class TSTextScopeExternalEditor : public QObject
{
    Q_OBJECT

public:
    static inline const QString SuppressEditingNormalizedOrFilteredTextAlertKey
        = QStringLiteral("TSTextScopeSuppressEditingNormalizedOrFilteredTextAlert");
    // Where the pane's insertion point lies in the file's own text.
    struct OriginalSelection
    {
        VLInteger line = 0;
        VLInteger column = 0;
        VLInteger length = 0;
    };

    explicit TSTextScopeExternalEditor(TSTextScopeViewController &scope);

    // Asks to save unsaved edits and warns about a normalised or filtered side first.
    void open(VLSide side);
    // The File menu's and the strip's editor commands, which the scope answers.
    Q_INVOKABLE void openEditorA(QObject * = nullptr) { open(VLSideA); }
    Q_INVOKABLE void openEditorB(QObject * = nullptr) { open(VLSideB); }
    // Beeps without a file; otherwise asks for the editor at the insertion point.
    void openWithoutAsking(VLSide side);
    // The insertion point at the start of the text stands for the selected change.
    OriginalSelection originalSelectedPosition(VLSide side) const;
    // The side's file is not temporary and an editor is known to be there; while
    // the editor is still looked up, no, and the strip is validated again once it is known.
    bool canEdit(VLSide side);

private:
    TSTextScopeViewController &m_scope;
    // The toolbar asked whether an editor is available before it was looked up.
    bool m_awaitsEditorLookUp = false;
};
