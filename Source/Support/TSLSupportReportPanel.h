#pragma once

#include <QDialog>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QLabel;
class QProgressBar;
class QVBoxLayout;

// What the report panel shows: a title, a message and either buttons (the
// choice state) or a spinner (the progress state), with one pending
// question at a time. An answer is handed to the waiting callback once; a
// second press, or Escape after a press, finds no one waiting. Main thread.
class TSLSupportReportModel : public QObject
{
    Q_OBJECT

public:
    enum class Role { Preferred, Standard };
    struct Option
    {
        qint64 id = 0;
        QString title;
        Role role = Role::Standard;
    };
    using OptionSpec = std::pair<QString, Role>;
    using Answer = std::function<void(std::optional<qint64> selection)>;

    explicit TSLSupportReportModel(const QString &title, QObject *parent = nullptr);
    // Ends a pending wait with no answer, so that no caller waits forever.
    ~TSLSupportReportModel() override;

    const QString &title() const { return m_title; }
    const QString &message() const { return m_message; }
    const std::optional<QList<Option>> &options() const { return m_options; }
    bool isWaiting() const { return bool(m_answer); }

    // Ids count from 0 in the given order, anew in every call.
    void showOptions(const QString &title, const QString &message, const QList<OptionSpec> &options);
    void showProgress(const QString &title);
    // A wait already pending is answered with nothing first.
    void awaitSelection(Answer answer);
    void select(qint64 id);
    void cancelSelection();

signals:
    void changed();

private:
    void answer(std::optional<qint64> selection);

    QString m_title;
    QString m_message;
    std::optional<QList<Option>> m_options;
    Answer m_answer;
};

// The small window over the model: window-modal over the window in front,
// else centred on top; 268 wide, 220 high at first, and only ever taller, so
// that its size does not change while it is seen. Escape and closing the
// window answer a pending question with nothing.
class TSLSupportReportPanel : public QDialog
{
    Q_OBJECT

public:
    static constexpr int ContentWidth = 268;
    static constexpr int FirstHeight = 220;

    explicit TSLSupportReportPanel(TSLSupportReportModel *model, QWidget *parent = nullptr);

    // Grows the panel to fit this content, never shrinks it.
    void reserveHeight(const QString &title, const QString &message,
                       const QList<TSLSupportReportModel::OptionSpec> &options);
    // Over the active window when one is shown, else centred and raised.
    void present();

    // The buttons of the content now laid out, in id order; for tests. Buttons
    // added while the panel is visible are shown on the next turn of the event
    // loop, but they belong to the content from the start.
    QList<class QPushButton *> optionButtons() const;

    // Escape: answers a question with nothing; does nothing while in progress.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void rebuild();
    static int heightFor(const TSLSupportReportModel &model);

    TSLSupportReportModel *m_model;
    QVBoxLayout *m_layout = nullptr;
    QList<class QPushButton *> m_buttons;
};
