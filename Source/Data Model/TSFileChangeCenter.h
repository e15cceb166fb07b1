#pragma once

#include <QObject>

class TSFile;

// Where every file's TSFileChangeUpdated is heard at once, for observers that
// care about all files (a changeset item relays the changes of its
// resources). One instance; emitted on the thread the file changed on
// (the main thread).
class TSFileChangeCenter : public QObject
{
    Q_OBJECT

public:
    static TSFileChangeCenter &defaultCenter();

signals:
    void fileChangeUpdated(TSFile *file);

private:
    TSFileChangeCenter() = default;
};
