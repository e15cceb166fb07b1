#pragma once

#include <QWidget>

class QProgressBar;
class TSFolderOutlineView;

// The view of one folder side: the outline, filling it, and the overlay with
// a busy indicator that covers the outline while the side's folder is still
// being read. After every resize, and when the scroll bar shows or hides,
// the Name column takes the spare width: the first time even when that
// narrows it, later only when it grows by more than 10 points, or when the
// other columns would not fit. Main thread only.
class TSFolderView : public QWidget
{
    Q_OBJECT

public:
    // The Name column widens only when the spare width exceeds it by more than this.
    static constexpr int NameColumnWideningThreshold = 10;
    // The narrowest the pane's fit makes the name column.
    static constexpr int NameColumnMinimumWidth = 100;

    explicit TSFolderView(QWidget *parent = nullptr);
    ~TSFolderView() override;

    TSFolderOutlineView *outlineView() const { return m_outlineView; }
    QWidget *importingOverlay() const { return m_importingOverlay; }
    QProgressBar *importProgressIndicator() const { return m_importProgressIndicator; }
    bool initiallyAdjusted() const { return m_initiallyAdjusted; }

    bool showsImportingOverlay() const;
    void setShowsImportingOverlay(bool shows);
    void maximizeNameColumnWidth();
    bool isOutlineEnabled() const;
    void setOutlineEnabled(bool enabled);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TSFolderOutlineView *m_outlineView;
    QWidget *m_importingOverlay;
    QProgressBar *m_importProgressIndicator;
    bool m_initiallyAdjusted = false;
};
