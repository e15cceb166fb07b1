/*
 * Checks the sentence an error gives to the user and the order of the errors beneath it. The
 * description comes from the error's own text if it carries one, else from a known file or system
 * code, else from the domain and number. File names are taken from the user info, which may hold a
 * URL or a path.
 */
#include "PLError.h"

#include <gtest/gtest.h>

#include <QUrl>

#include <cerrno>

TEST(PLError, LocalizedDescriptionFallsBackToDomainAndCode)
{
    EXPECT_EQ(PLError("Domain", 7).localizedDescription(),
              QStringLiteral("The operation couldn\u2019t be completed. (Domain error 7.)"));
    // A description in the user info wins over the sentence built from domain and code.
    PLError described("Domain", 7, {{PLError::LocalizedDescriptionKey, "Broken"}});
    EXPECT_EQ(described.localizedDescription(), "Broken");
}

// A missing or unreadable file is told by name, not by a domain and a number.
TEST(PLError, FileErrorsNameTheFileAndTheReason)
{
    // The file may be given under either key, and just its last path component is shown; the save
    // error also names the enclosing folder, here work.
    const QVariantMap byURL{{QStringLiteral("NSURLErrorKey"), QUrl::fromLocalFile("/home/u/work/a.txt")}};
    const QVariantMap byPath{{QStringLiteral("NSFilePath"), QStringLiteral("/home/u/work/b.txt")}};
    struct Case
    {
        PLError error;
        QString expected;
    };
    // Without a file in the user info the sentence has to read well with no name, as the second
    // row shows. The last row has a path but an unknown code, and still falls back to domain and
    // number.
    const Case cases[] = {
        {PLError(PLError::CocoaDomain, 260, byURL),
         QStringLiteral("The file \u201Ca.txt\u201D couldn\u2019t be opened because there is no such file.")},
        {PLError(PLError::CocoaDomain, 260),
         QStringLiteral("The file couldn\u2019t be opened because there is no such file.")},
        {PLError(PLError::CocoaDomain, 257, byPath),
         QStringLiteral(
             "The file \u201Cb.txt\u201D couldn\u2019t be opened because you don\u2019t have permission to view it.")},
        {PLError(PLError::CocoaDomain, 513, byPath),
         QStringLiteral(
             "You don\u2019t have permission to save the file \u201Cb.txt\u201D in the folder \u201Cwork\u201D.")},
        {PLError(PLError::CocoaDomain, 4, byURL), QStringLiteral("The file \u201Ca.txt\u201D doesn\u2019t exist.")},
        {PLError(PLError::POSIXDomain, ENOENT, byPath),
         QStringLiteral("\u201Cb.txt\u201D: No such file or directory.")},
        {PLError(PLError::POSIXDomain, EACCES),
         QStringLiteral("The operation couldn\u2019t be completed. Permission denied.")},
        {PLError(PLError::CocoaDomain, 99999, byPath),
         QStringLiteral("The operation couldn\u2019t be completed. (NSCocoaErrorDomain error 99999.)")},
    };
    for (const Case &each : cases)
        EXPECT_EQ(each.error.localizedDescription(), each.expected) << each.error.code();
}

TEST(PLError, UnderlyingErrorsComeSingleFirstThenMultiple)
{
    PLError first("One", 1), second("Two", 2), third("Three", 3);
    PLError outer("Outer", 0,
                  {{PLError::MultipleUnderlyingErrorsKey,
                    QVariantList{QVariant::fromValue(second), QVariant::fromValue(third)}}});
    // The single error is added last yet must be listed first, so the order follows from the kind
    // of key and not from when an error was added.
    outer = outer.withUnderlyingError(first);
    const QList<PLError> underlying = outer.underlyingErrors();
    ASSERT_EQ(underlying.size(), 3);
    EXPECT_EQ(underlying[0], first);
    EXPECT_EQ(underlying[1], second);
    EXPECT_EQ(underlying[2], third);
}
