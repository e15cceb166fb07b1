#pragma once

#include <QFont>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QLineEdit;
class QMenu;

// An editor for a list of tokens (file extensions in the settings): what the
// user types becomes tokens at each comma or blank, each token has a menu that
// removes it and shows what the system knows of the file type it names. The
// bound list comes in through setTokens() and goes out through
// tokensChanged(); while the user edits, a list set from outside does not
// replace what is being typed, and the field's tokens are written back when
// editing ends. Main thread.
class TokenFieldRepresentable : public QWidget
{
    Q_OBJECT

public:
    TokenFieldRepresentable(QStringList tokens, QString placeholder, std::optional<QFont> font = std::nullopt,
                            std::function<void(const QString &)> onTokenRemove = {}, QWidget *parent = nullptr);

    // The bound list.
    QStringList tokens() const { return m_tokens; }
    void setTokens(const QStringList &tokens);
    // The tokens the field shows.
    QStringList fieldTokens() const { return m_fieldTokens; }
    bool isEditing() const { return m_isEditing; }
    QLineEdit *lineEdit() const { return m_lineEdit; }

    // The proposed tokens that are kept: full stops trimmed from both ends,
    // empty ones dropped; duplicates stay.
    static QStringList filterProposedTokens(const QStringList &proposed);

    // Removes every token equal to the given one and reports it once.
    void removeToken(const QString &token);
    // The token's menu; the caller owns it.
    QMenu *menuForToken(const QString &token);

signals:
    void tokensChanged(const QStringList &tokens);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void textEdited(const QString &text);
    void editingFinished();
    void addTokens(const QStringList &proposed);
    void copyFieldIntoBoundList();
    void showFieldTokens(const QStringList &tokens);

    QStringList m_tokens;
    QStringList m_fieldTokens;
    std::function<void(const QString &)> m_onTokenRemove;
    QHBoxLayout *m_chips;
    QLineEdit *m_lineEdit;
    bool m_isEditing = false;
    bool m_suppressUpdate = false;
};
