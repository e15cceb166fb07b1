#pragma once

#include <QByteArray>
#include <QList>

#include <utility>

#include <fcntl.h>
#include <unistd.h>

// Files whose paths are bytes that need not be UTF-8, made with their
// contents and removed when this goes: Qt lists no such name, so a temporary
// folder cannot remove them itself.
class TSByteNamedFiles
{
public:
    TSByteNamedFiles() = default;
    TSByteNamedFiles(const TSByteNamedFiles &) = delete;
    TSByteNamedFiles &operator=(const TSByteNamedFiles &) = delete;
    ~TSByteNamedFiles()
    {
        for (const QByteArray &path : std::as_const(m_paths))
            ::unlink(path.constData());
    }

    // False when the file was there already or could not be written whole.
    bool make(const QByteArray &path, const QByteArray &content)
    {
        const int file = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (file < 0)
            return false;
        m_paths.append(path);
        const bool written = ::write(file, content.constData(), size_t(content.size())) == content.size();
        return ::close(file) == 0 && written;
    }

private:
    QList<QByteArray> m_paths;
};
