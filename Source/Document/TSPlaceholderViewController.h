#pragma once

#include "TSScopeViewControlling.h"
#include "TSViewController.h"

#include <QByteArray>
#include <QColor>
#include <QIcon>
#include <QPointer>

class QLabel;
class QPushButton;

// Stands in a comparison pane that has nothing to show (an unsupported or
// missing item, an empty side, nothing selected or changed): a picture and
// one line of text, on a background that can follow the image comparison's
// background settings, with an optional border line at the leading edge and
// an add-from-history button. It answers the scope contract with neutral
// values; its identifier is its class name, so it never equals a scope's.
// Owned by its host; main thread only.
class TSPlaceholderViewController : public TSViewController, public TSScopeViewControlling
{
    Q_OBJECT

public:
    enum Mode : int {
        UnsupportedItem = 1,
        DropFilesHere = 2,
        NeedsTwoItems = 3,
        ItemMissing = 4,
        NoSelection = 5,
        NoChanges = 6,
        CleanWorkingCopy = 7
    };
    // contentMode: 0 the pane compares files, anything else folders.
    enum ContentMode : int { Files = 0 };
    enum BackgroundType : int { PlainBackground = 0, ImageComparisonBackground = 1 };
    // The text grey on a plain background, 84/255.
    static constexpr double PlainBackgroundTextGray = 0.32941176470588235;
    // One unit in the last place above the double nearest 0.3.
    static constexpr double TextGrayFactor = 0.30000000000000004;
    static constexpr int ImagePointSize = 64;
    static inline const QString AddFromHistoryTitle = QStringLiteral("Add from History");

    static TSPlaceholderViewController *newViewController();
    ~TSPlaceholderViewController() override;

    int placeholderViewControllerMode() const { return m_mode; }
    void setPlaceholderViewControllerMode(int mode);
    int contentMode() const { return m_contentMode; }
    void setContentMode(int contentMode);
    int backgroundType() const { return m_backgroundType; }
    void setBackgroundType(int backgroundType);
    // Sets the text and, when the mode has one, the picture of the mode.
    void configureForPlaceholderMode(int mode);
    QString textString() const { return m_textString; }
    void setTextString(const QString &text);
    QString imageName() const { return m_imageName; }
    // Always shows the picture again; a name without a picture keeps the current one.
    void setImageName(const QString &imageName);
    QColor backgroundColor() const { return m_backgroundColor; }
    bool hasBorder() const { return m_hasBorder; }
    void setHasBorder(bool hasBorder);
    // 0 is the leading edge, the only one that shows a line.
    int borderEdge() const { return m_borderEdge; }
    void setBorderEdge(int edge);
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    bool showsAddFromHistoryButton() const { return m_showsAddFromHistoryButton; }
    void setShowsAddFromHistoryButton(bool shows);
    QObject *historyButtonTarget() const { return m_historyButtonTarget; }
    void setHistoryButtonTarget(QObject *target) { m_historyButtonTarget = target; }
    QByteArray historyButtonAction() const { return m_historyButtonAction; }
    void setHistoryButtonAction(const QByteArray &action) { m_historyButtonAction = action; }

    // Sends the history button's action to its target (null: the responder
    // chain), with this controller as sender.
    void addFromHistory();
    void updateForAppearanceChange();
    void updateForBackgroundDefaultsChange();
    double textGrayValue() const;

    QLabel *imageView();
    QLabel *textField();
    QWidget *colorView();
    QWidget *leadingLine();
    QWidget *trailingLine();
    QPushButton *addFromHistoryButton();
    // The colour the picture is drawn in.
    QColor imageTintColor() const { return m_imageTint; }

    // TSScopeViewControlling
    QString scopeIdentifier() const override;
    QString scopeName() const override { return QString(); }
    QString exportDataType() const override { return QString(); }
    QVariantMap defaultExportSettings() const override { return {}; }
    TSDocument *document() const override { return nullptr; }
    bool canCloseWithError(TSScopeCloseError *) override { return true; }
    void updateDocumentSubtitle() override { }
    QString preferredContentType() const override { return m_preferredContentType; }
    void setPreferredContentType(const QString &contentType) override { m_preferredContentType = contentType; }
    TSScopeViewControllerRepresentedObject *representedObject() const override { return m_representedObject; }
    void setRepresentedObject(TSScopeViewControllerRepresentedObject *object) override { m_representedObject = object; }
    TSDocumentViewController *documentViewController() const override;
    void setDocumentViewController(TSDocumentViewController *documentViewController) override;
    void saveStateInDictionary(QVariantMap &) const override { }
    void restoreStateFromDictionary(const QVariantMap &) override { }
    QList<QAction *> itemsForMenuWithIdentifier(const QString &) override { return {}; }

protected:
    TSPlaceholderViewController();

    void loadView() override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installUserDefaultsKVO();
    void updateTextAndImageColors();
    void updateEdges();
    void showImage();

    int m_mode = 0;
    int m_contentMode = Files;
    int m_backgroundType = PlainBackground;
    QString m_textString;
    QString m_imageName;
    QColor m_backgroundColor;
    // Kept apart from the colour, whose 16-bit components would move a grey
    // of exactly 0.5 to the other side of the text grey's turning point.
    double m_backgroundGray = 0;
    bool m_hasBorder = false;
    int m_borderEdge = 0;
    QColor m_borderColor;
    bool m_showsAddFromHistoryButton = false;
    QPointer<QObject> m_historyButtonTarget;
    QByteArray m_historyButtonAction;
    QString m_preferredContentType;
    TSScopeViewControllerRepresentedObject *m_representedObject = nullptr;
    QPointer<QObject> m_documentViewController;
    QIcon m_image;
    QColor m_imageTint;
    QLabel *m_imageView = nullptr;
    QLabel *m_textField = nullptr;
    QWidget *m_colorView = nullptr;
    QWidget *m_backgroundView = nullptr;
    QWidget *m_leadingLine = nullptr;
    QWidget *m_trailingLine = nullptr;
    QPushButton *m_addFromHistoryButton = nullptr;
};
