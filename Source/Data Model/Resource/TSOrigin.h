#pragma once

#include <QString>

#include <optional>

// The request origin of a resource (also declared by TSResource.h).
using TSOriginValue = qint64;

// The icon of an origin, as a symbol name; the user interface turns it into
// an image (a system symbol from the icon theme, an asset symbol from the
// application's own resources).
struct TSOriginIcon
{
    QString symbolName;
    bool isSystemSymbol = true;
    // The origin's name, for accessibility.
    QString accessibilityDescription;

    bool operator==(const TSOriginIcon &other) const = default;
};

// How the request that brought a resource in reached the application: the
// values -1 to 23 are the shared vocabulary of the intake, the documents, the
// URL scheme and the Git views; their names are shown to users and sent with
// usage events. Reentrant.
class TSOrigin
{
public:
    static constexpr TSOriginValue Unknown = -1;
    static constexpr TSOriginValue FileOpen = 0;
    static constexpr TSOriginValue OpenEvent = 1;
    static constexpr TSOriginValue OpenRecent = 2;
    static constexpr TSOriginValue TSDiff = 3;
    static constexpr TSOriginValue Git = 4;
    static constexpr TSOriginValue Dropped = 5;
    static constexpr TSOriginValue Clipboard = 6;
    static constexpr TSOriginValue Service = 7;
    static constexpr TSOriginValue Lantern = 8;
    static constexpr TSOriginValue SafariExtension = 9;
    static constexpr TSOriginValue ShareExtension = 10;
    static constexpr TSOriginValue Alfred = 11;
    static constexpr TSOriginValue Raycast = 12;
    static constexpr TSOriginValue ShortcutIntent = 13;
    static constexpr TSOriginValue FolderComparison = 14;
    static constexpr TSOriginValue Changeset = 15;
    static constexpr TSOriginValue SavedTemporaryFile = 16;
    static constexpr TSOriginValue SampleDocument = 17;
    static constexpr TSOriginValue MergeFromComparison = 18;
    static constexpr TSOriginValue MergeSave = 19;
    static constexpr TSOriginValue MiniComparison = 20;
    static constexpr TSOriginValue URLScheme = 21;
    static constexpr TSOriginValue Debugger = 22;
    static constexpr TSOriginValue Other = 23;

    // The fixed, unlocalised name; "N/A" outside -1 to 23.
    static QString nameForOrigin(TSOriginValue origin);
    // Nothing for an origin without icon, also outside the table. A filled
    // system symbol is the plain name followed by ".fill".
    static std::optional<TSOriginIcon> iconForOrigin(TSOriginValue origin, bool filled);
};
