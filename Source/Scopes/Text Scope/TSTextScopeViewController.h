#pragma once

#include "TSScopeViewController.h"
#include "TSTextABViewController.h"
#include "TSTextScopeDataController.h"
#include "TSTextScopeDataControllerHost.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>

// The scope controller of a text comparison (two texts, or a base and two
// texts in a merge). This part holds what the scope keeps of its own: the
// data controller it owns, the scope's copy of the text-view settings (the
// scope defaults) with the state it saves and restores, the layouts it
// knows by class name, and what its data controller asks of it. Created by
// the scope host, which owns it; main thread only.
class TSTextScopeViewController : public TSScopeViewController, public TSTextScopeDataControllerHost
{
    Q_OBJECT

public:
    static inline const QString TS2UpInitialDetailControllerKey =
        QStringLiteral("TS2UpTextScopeViewControllerDefaultsInitialDetailControllerClassNameKey");
    static inline const QString TS3UpInitialDetailControllerKey =
        QStringLiteral("TS3UpTextScopeViewControllerDefaultsInitialDetailControllerClassNameKey");
    static inline const QString VLTextViewTabWidthUserDefaultsKey = QStringLiteral("VLTextViewTabWidthUserDefaultsKey");
    static inline const QString PrintFontSizeKey = QStringLiteral("PrintFontSize");
    static inline const QString PrintShowLogoKey = QStringLiteral("PrintShowLogo");
    static inline const QString VLTextViewLineWrapsUserDefaultsKey = QStringLiteral("VLTextViewLineWrapsUserDefaultsKey");
    static inline const QString TSShowLineNumbersUserDefaultsKey = QStringLiteral("TSShowLineNumbersUserDefaultsKey");
    static inline const QString TSHighlightSyntaxUserDefaultsKey = QStringLiteral("TSHighlightSyntaxUserDefaultsKey");
    static inline const QString TSTextScopeFoldUnchangedUserDefaultsKey = QStringLiteral("TSTextScopeFoldUnchangedUserDefaultsKey");
    static inline const QString TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey =
        QStringLiteral("TSTextScopeFoldUnchangedNumberOfContextLinesUserDefaultsKey");
    // Posted by the text settings with the changed keys under "keys".
    static inline const QString TSTextScopeUserDefaultsDidChange = QStringLiteral("TSTextScopeUserDefaultsDidChange");
    static inline const QString ChangedKeysKey = QStringLiteral("keys");

    // Layout tags: 0 Blocks, 1 Fluid, 2 Unified; 3 for a class outside the table.
    static constexpr qint64 NotFoundLayoutIndex = std::numeric_limits<qint64>::max();
    static constexpr int UnknownLayoutTag = 3;
    // The six layout classes, by layout index (0 to 5).
    static const QStringList &layoutClassNames();
    static qint64 layoutIndexForClassName(const QString &className);
    static int layoutTagForClassName(const QString &className);
    // The text search's source: 0 side A, 3 the unified text.
    static int searchSourceForClassName(const QString &className);
    static bool isValidDetailViewControllerClassName(const QString &className);
    // The layout class for a tag in a two-file scope or a merge; Blocks for a tag no layout answers to.
    static QString detailViewControllerClassNameForViewTag(qint64 tag, bool is3UpScope);
    // Registers the scope's defaults once; done by the constructor too.
    static void registerDefaults();

    explicit TSTextScopeViewController(const QString &scopeIdentifier, QObject *parent = nullptr);
    ~TSTextScopeViewController() override;

    TSTextScopeDataController &dataController() { return *m_dataController; }
    // The layout now shown (the Blocks container for two texts); null for a merge, which has no layout yet.
    TSTextABViewController *detailViewController() const { return m_detailViewController; }

    void setRepresentedObject(TSScopeViewControllerRepresentedObject *representedObject) override;
    bool answersSetContentLoadingDeferred() const override { return true; }
    void setContentLoadingDeferred(bool deferred) override;
    QString exportDataType() const override;

    bool is3UpScope() const;
    bool hasBase() const;
    bool isChangeSetDocument() const;
    bool shouldHighlightSyntax() const override;
    void setShouldHighlightSyntax(bool highlight);

    // The scope's own text-view settings.
    std::optional<QVariantMap> scopeDefaults() const override { return m_scopeDefaults; }
    // Copies the user defaults' values of the keys into the scope defaults and tells the data controller.
    void globalTextScopeUserDefaultsDidChange(const QStringList &keys);
    // Exactly the line-wrap, line-number and syntax-colouring settings.
    void saveStateInDictionary(QVariantMap &state) const override;
    void restoreStateFromDictionary(const QVariantMap &state) override;

    // TSTextScopeDataControllerHost
    TSDocument *document() const override { return TSScopeViewController::document(); }
    bool didShowViewAnimations() const override { return false; }
    void updateDocumentSubtitle() override { TSScopeViewController::updateDocumentSubtitle(); }
    void postLocalDiffCompletedNotification() override {}
    void presentErrorSheet(const PLError &error, std::function<void(int optionIndex)> completion) override;
    void endErrorSheet(int returnCode) override;

protected:
    void viewDidLoad() override;

private:
    void makeDetailViewController();
    // The font controller's font, tab width and line height, on every pane of the layout.
    void applyFontSettingsToPanes();

    std::unique_ptr<TSTextScopeDataController> m_dataController;
    QPointer<TSTextABViewController> m_detailViewController;
    QVariantMap m_scopeDefaults;
    QPointer<QObject> m_errorSheet;
};
