#pragma once

#include <QFont>
#include <QString>
#include <QTimer>
#include <QToolBar>

class TSLWindowToolbarItem;

// The toolbar of every window of the application: icons only at the regular
// size, whatever is asked of it, and the maker of the standard items that
// several windows share. Items validate while the toolbar is visible. Owned
// by its window (or by the window controller until it is installed); main thread only.
class TSLToolbar : public QToolBar
{
    Q_OBJECT

public:
    static inline const QString TSToolbarFileShelfItemIdentifier = QStringLiteral("TSToolbarFileShelfItemIdentifier");
    static inline const QString TSToolbarFileHistoryItemIdentifier
        = QStringLiteral("TSToolbarFileHistoryItemIdentifier");
    static inline const QString TSToolbarPixelInspectorItemIdentifier
        = QStringLiteral("TSToolbarPixelInspectorItemIdentifier");
    static inline const QString TSToolbarAddFileItemIdentifier = QStringLiteral("TSToolbarAddFileItemIdentifier");
    static inline const QString TSToolbarAddFolderItemIdentifier = QStringLiteral("TSToolbarAddFolderItemIdentifier");
    static inline const QString TSToolbarPasteItemIdentifier = QStringLiteral("TSToolbarPasteItemIdentifier");
    static inline const QString TSToolbarPasteAsFileItemIdentifier
        = QStringLiteral("TSToolbarPasteAsFileItemIdentifier");
    static inline const QString TSToolbarFilesInfoIdentifier = QStringLiteral("TSToolbarFilesInfoIdentifier");
    static inline const QString TSToolbarLogoItemIdentifier = QStringLiteral("TSToolbarLogoItemIdentifier");
    static inline const QString TSToolbarBackItemIdentifier = QStringLiteral("TSToolbarBackItemIdentifier");
    static inline const QString TSToolbarHomeItemIdentifier = QStringLiteral("TSToolbarHomeItemIdentifier");
    static inline const QString TSToolbarRevealInFinderIdentifier = QStringLiteral("TSToolbarRevealInFinderIdentifier");
    static inline const QString TSToolbarOpenInTerminalIdentifier = QStringLiteral("TSToolbarOpenInTerminalIdentifier");
    static inline const QString TSToolbarNewFromClipboardItemIdentifier
        = QStringLiteral("TSToolbarNewFromClipboardItemIdentifier");

    // How large and how heavy a toolbar symbol is drawn.
    struct IconConfiguration
    {
        int pointSize = 0;
        QFont::Weight weight = QFont::Normal;
    };
    static IconConfiguration defaultSmallIconConfiguration() { return {13, QFont::Bold}; }
    static IconConfiguration defaultMediumIconConfiguration() { return {15, QFont::Medium}; }
    static IconConfiguration defaultLargeIconConfiguration() { return {17, QFont::Bold}; }

    enum SizeMode { SizeModeDefault, SizeModeRegular, SizeModeSmall };
    // The icon size of the regular size mode, the only one our toolbars take.
    static constexpr int RegularIconSize = 20;

    explicit TSLToolbar(const QString &identifier, QWidget *parent = nullptr);

    QString identifier() const { return objectName(); }

    // Requests for other modes are ignored: icons only, regular size.
    void setDisplayMode(Qt::ToolButtonStyle style);
    void setSizeMode(SizeMode mode);
    SizeMode sizeMode() const { return SizeModeRegular; }

    // A new item for the identifier, never null: the standard items are
    // drawn, named and wired to their action and the target (held weakly;
    // null sends along the window's chain); any other identifier gives an
    // item that carries the identifier and nothing else.
    static TSLWindowToolbarItem *toolbarItemForIdentifier(const QString &identifier, QObject *target);

    // Validates every item that validates by itself.
    void validateVisibleItems();

    // The logo, back and home items' actions, for targets that want nothing more.
    Q_INVOKABLE void logoToolbarItemAction(QObject *sender) { }
    Q_INVOKABLE void backButtonAction(QObject *sender) { }
    Q_INVOKABLE void navigateHome(QObject *sender) { }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void keepIconOnly();
    void keepRegularSize();

    QTimer m_validationTimer;
};
