#pragma once

#include "TSLGitRevisionToken.h"
#include "TSLRecentDocument.h"
#include "TSWindowStateChange.h"

#include <QDateTime>
#include <QUrl>
#include <QWidget>

#include <memory>

class QHBoxLayout;
class QLabel;
class QToolButton;
class TSLGitRepository;

// One recent comparison in the welcome window's list: the icon of its kind,
// its title, for Git comparisons chips for the compared revisions (with a
// plain separator label between the sides), an optional subtitle and how
// long ago it was used, and a star that shows whether it is a favourite
// (the page turns a click on the star into the favourite toggle). It holds its entry weakly and is filled again only
// for another entry (the page reconfigures every row each minute). Owned by
// its row view; main thread only.
class TSLWelcomeRecentsCellView : public QWidget, public TSWindowStateChange
{
    Q_OBJECT

public:
    static inline const QString JustNowText = QStringLiteral("Just now");
    static constexpr qint64 JustNowSeconds = 60;
    static constexpr int IconPointSize = 20;
    static inline const QString AddToFavoritesToolTip = QStringLiteral("Add to Favorites");
    static inline const QString RemoveFromFavoritesToolTip = QStringLiteral("Remove from Favorites");

    explicit TSLWelcomeRecentsCellView(QWidget *parent = nullptr);

    // "Just now" for a date less than a minute old or in the future; else
    // the relative words, as a sentence begins them.
    static QString dateTextForDate(const QDateTime &date, const QDateTime &now);

    TSLRecentDocument::Pointer recentDocument() const { return m_recentDocument.lock(); }
    // Fills the cell when the entry is another object than the one held;
    // none clears it.
    void setRecentDocument(const TSLRecentDocument::Pointer &entry);
    void configureForRecentDocument();
    // The view of one revision token: a chip, the separator label, or none.
    QWidget *viewForRevisionToken(const TSLGitRevisionToken &token,
                                  const std::shared_ptr<TSLGitRepository> &repository);

    QLabel *textField() const { return m_textField; }
    QLabel *subtitleField() const { return m_subtitleField; }
    QLabel *dateField() const { return m_dateField; }
    QLabel *vsLabel() const { return m_vsLabel; }
    QToolButton *favoriteButton() const { return m_favoriteButton; }
    // The star filled for a favourite, hollow otherwise; hidden without an entry.
    void updateFavoriteButton();
    QWidget *firstLineTrailingStack() const { return m_chipRow; }
    const QUrl &repositoryURL() const { return m_repositoryURL; }

    void updateAppearanceForWindow(QWidget *window, bool renderAsActive) override;

private:
    void clearChipRow();
    void addChipsForEntry(const TSLRecentDocument &entry);
    // Two Git versions of one file: the file's name as title, then chip A, "|", chip B.
    void addChipsForGitVersions(const TSLRecentDocument &entry);
    void appendChip(QWidget *view);

    std::weak_ptr<TSLRecentDocument> m_recentDocument;
    QUrl m_repositoryURL;
    QLabel *m_imageView;
    QLabel *m_textField;
    QWidget *m_chipRow;
    QHBoxLayout *m_chipLayout;
    QLabel *m_vsLabel;
    QLabel *m_subtitleField;
    QLabel *m_dateField;
    QToolButton *m_favoriteButton;
};
