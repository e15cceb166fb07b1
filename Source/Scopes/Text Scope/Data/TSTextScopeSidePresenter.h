#pragma once

#include <QString>

class TSTextABViewControlling;
class TSTextScopeDataController;
class TSTextScopeStateDescriptor;

// Puts each side of a text scope's state on its layout: the side's text
// when its data is there, else its loading, dropped-file or deleted-file
// placeholder; a side that goes takes the other side's text or its own and
// the difference's controllers with it. The data controller decides which
// side shows what; this only presents. Owned by the data controller; main
// thread only.
class TSTextScopeSidePresenter
{
public:
    explicit TSTextScopeSidePresenter(TSTextScopeDataController &data)
        : m_data(data)
    {
    }

    // The layout's modes: one pane (the unified text), two panes, or three.
    enum Mode { OnePane = 1, TwoPanes = 2, ThreePanes = 3 };
    static bool isOnePane(const TSTextABViewControlling *v);
    static bool isMultiPane(const TSTextABViewControlling *v);
    static QString otherSide(const QString &side);
    // A layout of a kind the presentation does not know is a programming error.
    [[noreturn]] static void raiseUnknownKind(const TSTextABViewControlling *v, const char *function);

    void presentLoadingABPlaceholder(TSTextABViewControlling *v);
    void presentLoadingPlaceholder(TSTextABViewControlling *v, const QString &side);
    void presentFileDeletedPlaceholderIn2Up(TSTextABViewControlling *v, const QString &side);
    void presentDropPlaceholderIn2Up(TSTextABViewControlling *v, const QString &side);
    void presentViewsForData(TSTextABViewControlling *v, const QString &side);
    void presentData(TSTextABViewControlling *v, const QString &side, const TSTextScopeStateDescriptor &s);
    // The side's views and text when its data is there, else its loading placeholder.
    void presentViewsAndDataOrLoading(TSTextABViewControlling *v, const QString &side,
                                      const TSTextScopeStateDescriptor &s);
    // One side selected: its text or loading, and the drop placeholder for the other.
    void presentPlaceholders(TSTextABViewControlling *v, const TSTextScopeStateDescriptor &s);
    // Each side by its selection: its text or loading, else the drop placeholder.
    void presentPerSide(TSTextABViewControlling *v, const TSTextScopeStateDescriptor &s);
    // The difference's edits, markers, changes and rep go.
    void clearDifferenceControllers();

private:
    TSTextScopeDataController &m_data;
};
