#pragma once

#include <QString>
#include <QUrl>

// What the libraries need of the application's resource objects (a file on
// disk, a temporary copy, a file at a commit, clipboard text): the name and
// location shown for them. The application's TSResource implements it; the
// export labels read it on the export's thread, so implementations answer
// from any thread.
class TSResourceDisplayInfo
{
public:
    virtual ~TSResourceDisplayInfo() = default;

    // The URL shown for the resource; for a temporary one, the location of
    // the file it stands for.
    virtual QUrl displayURL() const = 0;
    // The name set for the resource, else the display name of the last path
    // component of displayURL(); a file at a commit adds the commit's short hash.
    virtual QString displayName() const = 0;
    // False for a plain file; true for temporary, commit and clipboard resources.
    virtual bool isTemporaryResource() const = 0;
};
