#pragma once

#include "QKViewController.h"
#include "TSLFilePropertiesDataController.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QSize>
#include <QString>

#include <memory>

class QTableWidget;
class TSFile;

// The table of the file-properties popover: the properties of files A and B
// side by side, one row per property, each cell marked when and where the
// two differ, with the rows chosen by the scope in use; and the overall
// verdict that the host shows on its "Files Info" toolbar item. Values are
// computed again on every reload. Owned by its scope host; main thread only.
class TSLFilePropertiesViewController : public QKViewController
{
    Q_OBJECT

public:
    enum RowKind : int {
        NameRow = 0,
        SizeRow = 1,
        UTIRow = 2,
        TypeRow = 3,
        ModifiedRow = 4,
        CreatedRow = 5,
        PermissionsRow = 6,
        ExtendedAttributesRow = 7,
        EncodingRow = 8,
        LineEndingsRow = 9,
        PixelSizeRow = 10,
        ColorSpaceRow = 11,
        FormatRow = 12,
    };
    enum Side : int { A = 0, B = 1 };

    // The table's column identifiers: the header column, and the column of file A (every other shows B).
    static inline const QString AttributeColumnIdentifier = QStringLiteral("Attribute");
    static inline const QString AColumnIdentifier = QStringLiteral("A");
    static inline const QString BColumnIdentifier = QStringLiteral("B");
    // What an absent file, an unknown row or a missing value shows.
    static inline const QString MissingValueText = QStringLiteral("\u2013");

    // How one value cell reads: its text and tool tip, the change colour or
    // the plain secondary colour, the weight, and for permissions the
    // characters that differ from the other side (drawn heavy in the change colour).
    struct Cell
    {
        QString text;
        QString toolTip;
        bool modifiedColor = false;
        QFont::Weight weight = QFont::Light;
        bool monospaced = false;
        QList<bool> markedCharacters;

        bool operator==(const Cell &) const = default;
    };

    explicit TSLFilePropertiesViewController(QObject *parent = nullptr);
    ~TSLFilePropertiesViewController() override;

    std::shared_ptr<TSFile> fileA() const { return m_dataController.fileA(); }
    std::shared_ptr<TSFile> fileB() const { return m_dataController.fileB(); }
    // The same two files again change nothing; others reload the table.
    void setFileA(const std::shared_ptr<TSFile> &a, const std::shared_ptr<TSFile> &b);

    QString scopeIdentifier() const { return m_scopeIdentifier; }
    void setScopeIdentifier(const QString &identifier);

    bool canShowFileProperties() const { return fileA() || fileB(); }
    // 0 no difference, 1 a minor one, 2 a major one.
    int filePropertiesDifference() const { return m_dataController.fileDifference(); }
    // The table's width + 20 by its fitting height + 80; loads the view when needed.
    QSize popoverSize();

    // The row kinds shown, in order: with a scope and a file A, the general
    // rows, the extended attributes when they differ, then the text or image rows.
    QList<int> calculateRows() const;
    const QList<int> &tableRows() const { return m_tableRows; }
    // Recomputes the rows, then counts them.
    int numberOfRowsInTableView();
    static QString headerForRow(int rowKind);
    Cell cellForRow(int rowKind, Side side) const;

    QTableWidget *tableView() const { return m_tableView; }
    const TSLFilePropertiesDataController &dataController() const { return m_dataController; }
    // Rebuilds the table when its view is loaded.
    void reloadData();

    // The text of the shared pixel-dimension formatter.
    static QString pixelDimensionString(double value);

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    Cell sizeCell(TSFile *file, Side side) const;
    Cell dateCell(const std::optional<QDateTime> &date, double difference, Side side) const;
    Cell permissionsCell(TSFile *file, Side side) const;
    Cell encodingCell(TSFile *file) const;
    Cell pixelSizeCell(TSFile *file, Side side) const;
    void fillRow(int row, int rowKind);

    TSLFilePropertiesDataController m_dataController;
    QString m_scopeIdentifier;
    QList<int> m_tableRows;
    QTableWidget *m_tableView = nullptr;
};
