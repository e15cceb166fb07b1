#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class TSLFolderGutterDirectionControl;

// The cell of one row of the staging gutter between the two folder outlines:
// the direction control with which the user stages a copy for the row, a
// spinner shown while the row's difference is still being worked out, an
// icon of the controller's icon size and a text field. The gutter controller
// takes a cell for a row, calls prepareForReuse(), sets the icon size,
// configures the direction control and shows the spinner when needed. Main thread only.
class TSFolderStagingGutterTableCellView : public QWidget
{
    Q_OBJECT

public:
    static inline const QString CellIdentifier = QStringLiteral("TSFolderStagingGutterCellIdentifier");

    explicit TSFolderStagingGutterTableCellView(QWidget *parent = nullptr);
    ~TSFolderStagingGutterTableCellView() override;

    TSLFolderGutterDirectionControl *directionControl() const { return m_directionControl; }
    QProgressBar *spinner() const { return m_spinner; }
    QLabel *iconView() const { return m_iconView; }
    QLabel *textField() const { return m_textField; }
    bool isSpinning() const { return m_spinning; }
    double iconSize() const { return m_iconSize; }
    void setIconSize(double iconSize);

    // No tooltip, no spinner, an empty direction control.
    void prepareForReuse();
    // Starts the spinner once, and only while the cell is in a view.
    void showProgressView();
    void dismissProgressView();

private:
    TSLFolderGutterDirectionControl *m_directionControl;
    QProgressBar *m_spinner;
    QLabel *m_iconView;
    QLabel *m_textField;
    bool m_spinning = false;
    double m_iconSize = 0;
};
