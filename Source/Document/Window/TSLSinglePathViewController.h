#pragma once

#include "TSLPathView.h"
#include "TSLPathViewDelegate.h"
#include "TSViewController.h"
#include "TSWindowStateChange.h"

#include <QColor>
#include <QIcon>
#include <QPointer>

#include <limits>
#include <memory>

class QLabel;
class TSFile;

// One column of the path bar: a badge that names the side it shows (A, B,
// the merged file, or a custom status badge) beside the path of that side's
// file. Rebuilds the path when the file, its name or the part of the path
// worth showing changes, and answers the path view for the file's title,
// icon and menus and for the Git repository item in front of a relative
// path. Owned by the path bar; main thread only.
class TSLSinglePathViewController : public TSViewController, public TSLPathViewDelegate, public TSWindowStateChange
{
    Q_OBJECT

public:
    enum Header : qint64 { HeaderA = 0, HeaderB = 1, HeaderMerged = 2, HeaderNone = 3, HeaderCustom = 4 };
    static constexpr qint64 NotFound = std::numeric_limits<qint64>::max();
    // The badge's size, and the path's height.
    static constexpr int HeaderIconSize = 17;
    static constexpr int PathViewHeight = 28;

    explicit TSLSinglePathViewController(QObject *parent = nullptr);
    ~TSLSinglePathViewController() override;

    qint64 header() const { return m_header; }
    void setHeader(qint64 header);
    const std::shared_ptr<TSFile> &file() const { return m_file; }
    void setFile(const std::shared_ptr<TSFile> &file);
    qint64 divergentPathComponentIndex() const { return m_divergentPathComponentIndex; }
    void setDivergentPathComponentIndex(qint64 index);
    bool isPartOfGitDocument() const { return m_isPartOfGitDocument; }
    void setIsPartOfGitDocument(bool partOfGitDocument) { m_isPartOfGitDocument = partOfGitDocument; }
    void setCustomABImage(const QIcon &image) { m_customABImage = image; }
    QColor customABTintColor() const { return m_customABTintColor; }
    void setCustomABTintColor(const QColor &color) { m_customABTintColor = color; }
    QString customABLabel() const { return m_customABLabel; }
    void setCustomABLabel(const QString &label) { m_customABLabel = label; }
    void setNumberOfUnresolvedConflicts(quint64 count);

    QLabel *headerImage() const { return m_headerImage; }
    TSLPathView *pathView() const { return m_pathView; }
    QString labelAccessibilityString() const { return m_labelAccessibilityString; }
    // The badge's tint now; invalid for a column without badge.
    QColor headerTintColor() const { return m_headerTintColor; }

    // The file's own title: a Git version's name, a temporary item's label
    // or origin, else the file's display name.
    static TSLPathTitle titleForFile(const TSFile &file, const QUrl &url);
    // The folder the path starts below: the first (index − 1) components of
    // the path when the index is at least 2 and at most their number; none otherwise.
    static QUrl baseURLForPath(const QString &path, qint64 divergentPathComponentIndex);

    void updateHeader();
    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

    // TSLPathViewDelegate
    QMenu *contextMenuForURL(TSLPathView *pathView, const QUrl &url, QAction *titleEntry) override;
    TSLPathTitle attributedTitleForFileAtURL(TSLPathView *pathView, const QUrl &url) override;
    QIcon iconForFileAtURL(TSLPathView *pathView, const QUrl &url) override;
    bool shouldShowRootItemForRelativePath(TSLPathView *pathView, const QString &relativePath) override;
    QIcon rootIconForRelativePath(TSLPathView *pathView, const QString &relativePath) override;
    QString rootNameForRelativePath(TSLPathView *pathView, const QString &relativePath) override;
    QMenu *rootMenuForRelativePath(TSLPathView *pathView, const QString &relativePath) override;

protected:
    void loadView() override;

private:
    void updateUI();

    qint64 m_header = HeaderA;
    std::shared_ptr<TSFile> m_file;
    QMetaObject::Connection m_fileObservation;
    qint64 m_divergentPathComponentIndex = NotFound;
    bool m_isPartOfGitDocument = false;
    QIcon m_customABImage;
    QColor m_customABTintColor;
    QString m_customABLabel;
    quint64 m_numberOfUnresolvedConflicts = 0;
    QLabel *m_headerImage = nullptr;
    QWidget *m_pathViewContainer = nullptr;
    QPointer<TSLPathView> m_pathView;
    QString m_labelAccessibilityString;
    QColor m_headerTintColor;
};
