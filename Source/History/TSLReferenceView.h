#pragma once

#include "TSLGlassChip.h"

#include <QColor>
#include <QPixmap>
#include <QString>
#include <QUrl>

// The small rounded chip that names one Git reference: a local or remote
// branch, a tag, HEAD or another reference, or a worktree ("ts/worktrees/"
// and its title). A tinted icon tells the kind, the short name follows, then
// an optional light parameter such as the ~2 of main~2, on a glass body
// whose colour also tells the kind. Its menu copies the name, offers the
// commands of the folder it stands for and opens the reference on its web
// host. Owned by its parent widget. Main thread only.
class TSLReferenceView : public TSLGlassChip
{
    Q_OBJECT

public:
    enum Kind { NoKind, Worktree, LocalBranch, RemoteBranch, Tag, OtherReference };

    // What a full reference name shows: its kind, its title and its icon.
    struct Display
    {
        Kind kind = NoKind;
        QString title;
        QString iconImageName;
    };

    static inline const QString WorktreePrefix = QStringLiteral("ts/worktrees/");
    static inline const QString MenuTitle = QStringLiteral("Reference");
    static inline const QString CopyNameTitle = QStringLiteral("Copy Name");
    static inline const QString OpenInFormat = QStringLiteral("Open in %@");
    static inline const QString RemoteTitle = QStringLiteral("Remote");
    // Room between the chip's edge and its content, across.
    static constexpr double HorizontalInset = 4;
    static constexpr double MinimumTitleWidth = 30;

    // Every "refs/" goes, then the first of the worktree, "heads/", remote
    // ("remotes/" and the remote prefix with "/", or "remotes/" alone) and
    // "tags/" prefixes that begins the rest decides the kind, and every
    // occurrence of that prefix leaves the title.
    static Display displayForRefName(const QString &refName, const QString &remotePrefix);
    // The kind's colour: worktree purple, local branch mint, remote branch
    // teal, tag violet (hue 0.706), other blue; red at alpha 0.75 for none.
    static QColor colorForKind(Kind kind);

    explicit TSLReferenceView(QWidget *parent = nullptr);

    const QString &refName() const { return m_refName; }
    // Equal to the current name: nothing happens.
    void setRefName(const QString &refName);
    const QString &remotePrefix() const { return m_remotePrefix; }
    // Consulted by the next setRefName() only.
    void setRemotePrefix(const QString &remotePrefix) { m_remotePrefix = remotePrefix; }
    const QString &customParameter() const { return m_customParameter; }
    // An empty parameter is hidden and takes no room.
    void setCustomParameter(const QString &parameter);
    Kind kind() const { return m_display.kind; }
    const QString &refTitle() const { return m_display.title; }
    const QString &iconImageName() const { return m_display.iconImageName; }

    int controlSize() const { return m_controlSize; }
    // Sets fonts, insets, spacing and icon side, and a corner radius of 5.
    void setControlSize(int controlSize);
    double cornerRadius() const { return m_cornerRadius; }
    void setCornerRadius(double radius);
    double maximumWidth() const { return m_maximumWidth; }
    // Above 0 the chip never grows wider and its title shortens in the
    // middle; changes of 0.5 or less are ignored.
    void setMaximumWidth(double maximumWidth);
    bool isCompressibleInTitlebar() const { return m_compressibleInTitlebar; }
    // The chip may shrink below its natural width; its title shortens in the middle.
    void setCompressibleInTitlebar(bool compressible);
    bool isCompressible() const { return m_compressibleInTitlebar || m_maximumWidth > 0; }

    // The kind colour, or the custom background colour when one is set.
    QColor backgroundColor() const;
    void setBackgroundColor(const QColor &color);
    // Text and icon: the custom foreground, else the label colour in an
    // inactive window, else the label colour with 0.8 of the kind colour,
    // lightened by 0.33 (dark) or darkened by 0.5 (light).
    QColor foregroundColor() const;
    // The body's fill: the kind colour (saturation halved when inactive) at
    // alpha 0.55 (mini) or 0.45, × 0.7 when inactive, darkened by 0.2 when pressed.
    QColor fillColor() const;

    const QUrl &representedFileURL() const { return m_representedFileURL; }
    void setRepresentedFileURL(const QUrl &url) { m_representedFileURL = url; }
    const QUrl &refURL() const { return m_refURL; }
    const QString &remoteName() const { return m_remoteName; }
    // The reference's web page and its host's name; an empty URL offers no web item.
    void setLink(const QUrl &url, const QString &hostName);
    bool showLeftMouseEvents() const { return m_showLeftMouseEvents; }
    void setShowLeftMouseEvents(bool show) { m_showLeftMouseEvents = show; }

    // "Copy Name", the represented folder's commands, "Open in %@" (or "Remote").
    QMenu *contextMenu() override;

    // The natural size: insets, icon, title and parameter with the spacing
    // between them, capped at the maximum width.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool showsLeftPress() const override { return m_showLeftMouseEvents; }
    void appearanceChanged() override { applyForegroundColors(); }
    void paintEvent(QPaintEvent *event) override;

private:
    double verticalInset() const;
    double stackSpacing() const;
    int iconSide() const;
    bool isDarkAppearance() const;
    void applyForegroundColors();
    void updateCompressionBehavior();
    void updateToolTip();
    // The folder's file commands; empty until the file URL menus are in.

    QString m_refName;
    QString m_remotePrefix;
    QString m_customParameter;
    Display m_display;
    int m_controlSize = TSLControlSizeSmall;
    double m_cornerRadius = 6;
    double m_maximumWidth = 0;
    bool m_compressibleInTitlebar = false;
    QColor m_backgroundColor;
    QColor m_customBackgroundColor;
    QColor m_customForegroundColor;
    QUrl m_representedFileURL;
    QUrl m_refURL;
    QString m_remoteName;
    bool m_showLeftMouseEvents = false;
    QFont m_titleFont;
    QFont m_parameterFont;
    QPixmap m_icon;
};
