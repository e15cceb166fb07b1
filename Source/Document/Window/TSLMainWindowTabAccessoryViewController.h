#pragma once

#include "QKViewController.h"
#include "TSWindowStateChange.h"

#include <QLabel>
#include <QPointer>
#include <QString>

class TSDocument;

// The small view in a document window's tab: an icon for the kind of
// document and the number of its resources, drawn at half opacity while the
// window is not the active one. Made and owned by the main window
// controller, which puts the view into the window's tab and calls updateFor()
// whenever it updates the tab. Main thread only.
class TSLMainWindowTabAccessoryViewController : public QKViewController, public TSWindowStateChange
{
    Q_OBJECT

public:
    static inline const QString nibName = QStringLiteral("TSLMainWindowTabAccessoryView");
    static constexpr double ActiveOpacity = 1.0;
    static constexpr double InactiveOpacity = 0.5;

    // The symbol and its accessible description for a document type.
    struct Symbol
    {
        QString name;
        QString description;
    };
    static Symbol symbolForDocumentType(int documentType);
    // The count label's text: the number in decimal, or empty for none.
    static QString resourceCountText(qsizetype count);

    explicit TSLMainWindowTabAccessoryViewController(QObject *parent = nullptr);
    static TSLMainWindowTabAccessoryViewController *newViewController();

    // Shows the document's kind and resource count; no document changes nothing.
    void updateFor(const TSDocument *document);
    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

    QLabel *iconView() const { return m_iconView; }
    void setIconView(QLabel *view) { m_iconView = view; }
    QLabel *resourceCountLabel() const { return m_resourceCountLabel; }
    void setResourceCountLabel(QLabel *label) { m_resourceCountLabel = label; }
    // The symbol the icon view shows; empty before the first document.
    QString symbolName() const { return m_symbolName; }
    // The view's opacity as last set.
    double opacity() const { return m_opacity; }

protected:
    void loadView() override;

private:
    void drawAtOpacity();

    QPointer<QLabel> m_iconView;
    QPointer<QLabel> m_resourceCountLabel;
    QString m_symbolName;
    double m_opacity = ActiveOpacity;
};
