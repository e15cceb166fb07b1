#pragma once

#include "TSTextFilter.h"

#include <QObject>
#include <QPointer>

class QMainWindow;
class QMessageBox;
class TSLTextFilterEditorViewController;
class TSLTextFilterSampleViewController;
class TSLTextFiltersSidebarViewController;

// The one text filters window of the application: the sidebar of user and
// built-in filters beside the editor, with the sample below it, and a
// toolbar that duplicates the selected filter into a new user filter or
// removes a user filter after asking. Made on first use and kept until the
// application quits; closing only hides it. Its frame is kept under
// "TSLTextFiltersWindow". Main thread only.
class TSLTextFiltersWindowController : public QObject
{
    Q_OBJECT

public:
    static inline const QString FrameAutosaveName = QStringLiteral("TSLTextFiltersWindow");
    static inline const QString FrameDefaultsKey = QStringLiteral("NSWindow Frame TSLTextFiltersWindow");
    // The sidebar can never be narrower.
    static constexpr int MinimumSidebarWidth = 180;

    // The shared controller with its window shown in front and active.
    static TSLTextFiltersWindowController *showTextFiltersWindow();
    // The shared controller, without showing it; null before the first showing.
    static TSLTextFiltersWindowController *sharedController();

    QMainWindow *window() const;
    TSLTextFiltersSidebarViewController *sidebarController() const { return m_sidebarController; }
    TSLTextFilterEditorViewController *editorController() const { return m_editorController; }
    TSLTextFilterSampleViewController *sampleController() const { return m_sampleController; }
    // The filter the editor shows; null for none.
    TSTextFilterPtr selectedTextFilter() const;

    // A copy of the filter (the selected one without) as a new user filter
    // named with "*" appended, selected in the list.
    void add(const TSTextFilterPtr &source = nullptr);
    // A user filter removed: at once when given (the context menu); else the
    // selected one after the "Delete Filter?" alert. Built-in filters stay.
    void remove(const TSTextFilterPtr &filter = nullptr);
    // The remove command only for a selected user filter.
    bool canRemove() const;
    // The alert of a remove from the toolbar while it is shown; null otherwise.
    QMessageBox *removeAlert() const;

private:
    TSLTextFiltersWindowController();
    void removeFilterAndUpdate(const TSTextFilterPtr &filter);
    void updateWindowBackgroundColor();
    void validateToolbar();

    QPointer<QMainWindow> m_window;
    TSLTextFiltersSidebarViewController *m_sidebarController = nullptr;
    TSLTextFilterEditorViewController *m_editorController = nullptr;
    TSLTextFilterSampleViewController *m_sampleController = nullptr;
    QAction *m_addItem = nullptr;
    QAction *m_removeItem = nullptr;
    QPointer<QMessageBox> m_removeAlert;
};
