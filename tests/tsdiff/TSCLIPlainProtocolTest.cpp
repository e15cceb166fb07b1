// tsdiff speaks to the application through its own CBOR and framing, on the
// standard library alone; the application keeps Qt's. Each side's messages
// are read by the other here, byte for byte, for every kind the two exchange.
#include "TSCLICbor.h"
#include "TSCLIClientProtocol.h"
#include "TSCLIFileName.h"
#include "TSCLIMessageFraming.h"
#include "TSCLIMessageStream.h"
#include "TSCLINativeName.h"
#include "TSCLIProxyProtocol.h"
#include "TSCLIRequest.h"
#include "TSCLISerializedDiffInvocation.h"

#include <QCborArray>
#include <QCborMap>
#include <QCryptographicHash>
#include <QFileInfo>
#include <QTemporaryDir>

#include <climits>

#include <gtest/gtest.h>

namespace {

namespace Client = TSCLIClientProtocol;
namespace Server = TSCLIProxyProtocol;

std::string bytesOf(const QCborValue &value)
{
    return value.toCbor().toStdString();
}

// What the plain decoder makes of the application's bytes, encoded again.
std::string throughPlain(const QCborValue &value)
{
    // Undecodable bytes give a fixed text, so the comparison in the test fails with a readable
    // message and nothing empty is dereferenced.
    const auto decoded = TSCLICborValue::fromCbor(bytesOf(value));
    return decoded ? decoded->toCbor() : std::string("(not decoded)");
}

// The deletion flag is the opposite of the temporary flag, so swapping the two in either encoder
// changes the bytes. Without a value both stay unset. The path serves as the bookmark as well,
// where its bytes must survive exactly.
TSCLIRequestFile plainFile(const std::string &path, std::optional<bool> temporary)
{
    return TSCLIRequestFile{path, temporary, temporary ? std::optional(!*temporary) : std::nullopt, path};
}

TSCLIRequestFileList plainList(std::vector<TSCLIRequestFile> files, std::int64_t status = 0)
{
    TSCLIRequestFileList list;
    list.files = std::move(files);
    list.status = status;
    return list;
}

// tsdiff's requests of every kind, with names that are not UTF-8.
std::vector<TSCLIRequest> everyKindOfRequest()
{
    // The three names cover a Latin-1 byte, a three-byte character that lacks its last byte, and
    // valid characters of four and two bytes.
    const TSCLIRequestFile latin1 = plainFile("/tmp/caf\xe9.txt", std::nullopt);
    const TSCLIRequestFile cut = plainFile("/tmp/\xe2\x82.txt", true);
    const TSCLIRequestFile wide = plainFile("/tmp/\xf0\x9f\x98\x80 \xc3\xa9.txt", false);

    TSCLIRequest diff;
    // The numbers in these requests need CBOR integers of different widths: 4194304 takes four
    // bytes after the head, 255 takes one, and the pair number 24 below is the smallest that no
    // longer fits into the head itself.
    diff.parentPID = 4194304;
    diff.parentProcessName = "zsh";
    diff.fileList = plainList({latin1, wide});
    // The literal is split because a hexadecimal escape takes in every hex digit that follows.
    // Written in one piece, the "be" of "bel" would become part of \xa4.
    diff.fileList->label = "l\xc3\xa4"
                           "bel \xff";

    TSCLIRequest partial;
    partial.parentPID = 255;
    partial.parentProcessName = "git";
    // Set to false here, left unset in the request above and true in the next one: the encoding
    // has to keep all three apart.
    partial.forceStatic = false;
    partial.partialChangeset
        = TSCLIRequestPartialChangeset{plainList({cut, latin1}), "UUID:x\xfe", "PID:65536-820000000", std::nullopt, 24};
    partial.partialChangeset->fileList->relativePath = "dir/caf\xe9.txt";

    TSCLIRequest changeset;
    changeset.forceStatic = true;
    changeset.waitForTabClose = true;
    // Two lists with different statuses, and a label that is present but empty, which is not the
    // same as no label.
    changeset.changeset
        = TSCLIRequestChangeset{{plainList({latin1, cut}), plainList({wide}, TSCLIRequestFileList::Added)}, ""};

    TSCLIRequest summary;
    // The length is given because the records are separated by NUL bytes, at which a plain C
    // string would end: 5 bytes for R100, 2 for a, 3 for b and its stray byte, 2 each for D and c
    // make 14. The rename is followed by two names, the deletion by one.
    summary.changesetSummary
        = TSCLIRequestChangesetSummary::fromGitSummaryRecords(std::string("R100\0a\0b\xe9\0D\0c\0", 14));
    summary.changesetSummary->UUIDForProcess = "PID:1-2";

    TSCLIRequest merge;
    merge.waitForTabClose = true;
    merge.merge = TSCLIRequestMerge{plainList({latin1, wide}), cut, wide, "m"};

    // The last request carries no record at all. The plain diff must stay first, since a later
    // test takes the front element as its argument.
    return {diff, partial, changeset, summary, merge, TSCLIRequest()};
}

// Turns raw bytes into the application's text through TSCLIFileName, so that names which are not
// UTF-8 keep their bytes. An unset value stays unset.
std::optional<QString> text(const std::optional<std::string> &bytes)
{
    return bytes ? std::optional(TSCLIFileName::fromNative(QByteArrayView(bytes->data(), qsizetype(bytes->size()))))
                 : std::nullopt;
}

// The same request built as the application's records are.
TSCLISerializedFile applicationFile(const TSCLIRequestFile &plain)
{
    TSCLISerializedFile file;
    file.setFilePath(text(plain.filePath));
    file.setTemporary(plain.temporary);
    file.setDeletedOnExit(plain.deletedOnExit);
    // The bookmark is copied as bytes and does not pass through text() like the path.
    if (plain.bookmark)
        file.setURLBookmarkData(QByteArray::fromStdString(*plain.bookmark));
    return file;
}

TSCLISerializedFileList applicationList(const TSCLIRequestFileList &plain)
{
    TSCLISerializedFileList list;
    for (const TSCLIRequestFile &file : plain.files)
        list.addFile(applicationFile(file));
    list.setStatus(plain.status);
    list.setRelativePath(text(plain.relativePath));
    list.setLabel(text(plain.label));
    return list;
}

// Converts a record that is present and passes on an absent one. The return type follows from what
// convert yields, so the same helper takes the functions above and the lambdas below.
template <typename Plain>
auto applicationRecord(const std::optional<Plain> &plain, auto convert) -> std::optional<decltype(convert(*plain))>
{
    return plain ? std::optional(convert(*plain)) : std::nullopt;
}

// Copies a plain request field by field into the application's record, so that the two encoders
// can be compared on equal content. A field added to the plain request's encoding has to be copied
// here as well, or the bytes differ as soon as a request sets it.
TSCLISerializedDiffInvocation applicationInvocation(const TSCLIRequest &plain)
{
    TSCLISerializedDiffInvocation invocation;
    invocation.setWaitForTabClose(plain.waitForTabClose);
    invocation.setParentPID(plain.parentPID);
    invocation.setParentProcessName(text(plain.parentProcessName));
    invocation.setForceStatic(plain.forceStatic);
    invocation.setFileList(applicationRecord(plain.fileList, applicationList));
    invocation.setChangeset(applicationRecord(plain.changeset, [](const TSCLIRequestChangeset &changeset) {
        TSCLISerializedChangeset record;
        for (const TSCLIRequestFileList &list : changeset.fileLists)
            record.addFileList(applicationList(list));
        record.setLabel(text(changeset.label));
        return record;
    }));
    // The git records were already parsed into file lists when the request was built, so only the
    // lists and the process identifier are copied.
    invocation.setChangesetSummary(
        applicationRecord(plain.changesetSummary, [](const TSCLIRequestChangesetSummary &summary) {
            TSCLISerializedChangesetSummary record;
            for (const TSCLIRequestFileList &list : summary.fileLists)
                record.addFileList(applicationList(list));
            record.setUUIDForProcess(text(summary.UUIDForProcess));
            return record;
        }));
    // The partial changeset is the kind with both identifiers, and the number that git gives its
    // pair goes along as well.
    invocation.setPartialChangeset(
        applicationRecord(plain.partialChangeset, [](const TSCLIRequestPartialChangeset &partial) {
            TSCLISerializedPartialChangeset record;
            record.setFileList(applicationRecord(partial.fileList, applicationList));
            record.setUUID(text(partial.UUID));
            record.setUUIDForProcess(text(partial.UUIDForProcess));
            record.setLabel(text(partial.label));
            record.setGitPairNumber(partial.gitPairNumber);
            return record;
        }));
    invocation.setMerge(applicationRecord(plain.merge, [](const TSCLIRequestMerge &merge) {
        TSCLISerializedMerge record;
        record.setFileList(applicationRecord(merge.fileList, applicationList));
        record.setOutputFile(applicationRecord(merge.outputFile, applicationFile));
        record.setBaseFile(applicationRecord(merge.baseFile, applicationFile));
        record.setLabel(text(merge.label));
        return record;
    }));
    return invocation;
}

// Checks both directions for each request: the two encoders must write identical bytes, key order
// included, and the application must be able to read them.
TEST(TSCLIPlainProtocol, EveryRequestKindIsWrittenAsTheApplicationWritesIt)
{
    for (const TSCLIRequest &request : everyKindOfRequest()) {
        const TSCLISerializedDiffInvocation record = applicationInvocation(request);
        SCOPED_TRACE(record.description().toStdString());
        const std::string sent = request.toCbor().toCbor();
        EXPECT_EQ(sent, bytesOf(record.toCbor()));
        const auto read
            = TSCLISerializedDiffInvocation::fromCbor(QCborValue::fromCbor(QByteArray::fromStdString(sent)));
        ASSERT_TRUE(read.has_value()) << "the application reads what tsdiff sends";
        // Encoding what was read gives the same bytes again, which shows that the reader dropped
        // no field on the way.
        EXPECT_EQ(read->toCbor().toCbor().toStdString(), sent);
    }
}

// The expected alias is worked out here with Qt alone and compared with the one tsdiff makes
// without Qt. The first two paths differ in folder and name, and the third has a name too long to
// be used whole.
TEST(TSCLIPlainProtocol, AnAliasIsNamedAsTheApplicationNamesIt)
{
    QTemporaryDir runtime;
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime.path()));
    QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    for (const std::string &path :
         {std::string("/tmp/caf\xe9.txt"), std::string("/tmp/x/\xe2\x82.txt"), "/tmp/" + std::string(300, '\xe9')}) {
        SCOPED_TRACE(path);
        const QByteArray bytes = QByteArray::fromStdString(path);
        // Bytes that are no UTF-8 become U+FFFD in the readable name.
        QString name = QString::fromUtf8(bytes.mid(bytes.lastIndexOf('/') + 1));
        // A file name may have at most 255 bytes. Each of the 300 stray bytes turns into U+FFFD,
        // which takes three bytes in UTF-8, so the name starts at 900 bytes and is cut to 85
        // characters, exactly 255 bytes. Cutting whole characters keeps the rest valid.
        while (name.toUtf8().size() > 255)
            name.chop(1);
        // The folder is the SHA-1 of the full path in its raw bytes, so files of the same name in
        // different folders do not share an alias.
        const QString expected = runtime.path() + QStringLiteral("/app.tessellarium-names/")
            + QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()) + u'/' + name;
        EXPECT_EQ(QString::fromStdString(TSCLINativeName::aliasForNativePath(path)), expected);
        // The alias is a symbolic link whose target keeps the original bytes; the readable name
        // serves only to reach it.
        EXPECT_EQ(QFile::symLinkTarget(expected), QFile::decodeName(bytes));
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}

// The opposite way to the first test: the application writes, and the plain coding reads and
// writes again. Equal bytes mean that nothing was lost or reordered.
TEST(TSCLIPlainProtocol, TheApplicationsRecordsReadAndWriteThroughThePlainCoding)
{
    for (const TSCLIRequest &request : everyKindOfRequest()) {
        const QCborValue encoded = applicationInvocation(request).toCbor();
        EXPECT_EQ(throughPlain(encoded), bytesOf(encoded));
    }
}

TEST(TSCLIPlainProtocol, ANameThatIsNotUTF8TravelsAsTheApplicationWritesIt)
{
    // The bytes that are no UTF-8 go as '?' in the text and exactly in the bookmark.
    const auto plain
        = TSCLICborValue::fromCbor(bytesOf(applicationFile(plainFile("/tmp/caf\xe9.txt", std::nullopt)).toCbor()));
    ASSERT_TRUE(plain.has_value());
    EXPECT_EQ(plain->value("filePath"), TSCLICborValue::text("/tmp/caf?.txt"));
    EXPECT_EQ(plain->value("URLBookmarkData"), TSCLICborValue::bytes("/tmp/caf\xe9.txt"));
}

// The numbers sit on both sides of each change in width. Values up to 23 fit into the first byte,
// and larger ones take one, two, four or eight more. A negative number n is stored as -1 - n, so
// -24 is held as 23 and still fits, while -25 is held as 24 and needs another byte; -256 and -257
// are the next such pair.
TEST(TSCLIPlainProtocol, IntegersOfEveryHeadSizeEncodeAsTheApplicationEncodesThem)
{
    for (const qint64 number : {qint64(0), qint64(23), qint64(24), qint64(255), qint64(256), qint64(65535),
                                qint64(65536), qint64(UINT32_MAX), qint64(UINT32_MAX) + 1, qint64(-1), qint64(-24),
                                qint64(-25), qint64(-256), qint64(-257), qint64(INT64_MAX), qint64(INT64_MIN)}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(TSCLICborValue::integer(number).toCbor(), bytesOf(QCborValue(number)));
        EXPECT_EQ(throughPlain(QCborValue(number)), bytesOf(QCborValue(number)));
    }
}

TEST(TSCLIPlainProtocol, TheApplicationsMessagesReachThePlainReader)
{
    // Each row pairs a message built with the application's keys with the value that tsdiff must
    // find under its own key, so a key spelled differently on one side fails too.
    const struct Row
    {
        const char *name;
        QCborMap message;
        const char *key;
        TSCLICborValue expected;
    } rows[] = {
        {"greeting", QCborMap{{Server::ProcessIDKey, 4321}, {Server::BundleVersionKey, Server::TSDiffBundleVersion}},
         Client::BundleVersionKey, TSCLICborValue::integer(Client::TSDiffBundleVersion)},
        {"document made", QCborMap{{Server::ResultKey, QStringLiteral("D\u00e9-1")}}, Client::ResultKey,
         TSCLICborValue::text("D\xc3\xa9-1")},
        {"nothing made", QCborMap{{Server::ResultKey, QCborValue(QCborValue::Null)}}, Client::ResultKey,
         TSCLICborValue::null()},
        {"files refused", QCborMap{{Server::ResultKey, QCborMap{{Server::ErrorKey, QStringLiteral("no")}}}},
         Client::ResultKey, TSCLICborValue::map({{Client::ErrorKey, TSCLICborValue::text("no")}})},
    };
    const QList<QString> events = {Server::CloseTabNotification,
                                   Server::MergeFinishedByResolvingNotification,
                                   Server::MergeFinishedWithoutResolvingNotification,
                                   Server::FileNotShownNotification,
                                   Server::FilesReadNotification,
                                   Server::WillTerminateNotification};
    // Must keep the order of the list above, because the two are compared by index.
    const std::vector<std::string> clientEvents = {Client::CloseTabNotification,
                                                   Client::MergeFinishedByResolvingNotification,
                                                   Client::MergeFinishedWithoutResolvingNotification,
                                                   Client::FileNotShownNotification,
                                                   Client::FilesReadNotification,
                                                   Client::WillTerminateNotification};
    QByteArray stream;
    for (const Row &row : rows)
        stream += TSCLIMessageFraming::frame(row.message);
    for (const QString &event : events)
        stream += TSCLIMessageFraming::frame(QCborMap{{Server::NotificationKey, event},
                                                      {Server::ObjectKey, QStringLiteral("D-1")},
                                                      {Server::ErrorKey, QStringLiteral("why")}});
    // Byte by byte, as a slow socket may hand them over.
    TSCLIMessageStream reader;
    std::vector<TSCLICborValue> messages;
    for (const char byte : stream) {
        reader.append(&byte, 1);
        while (auto message = reader.takeMessage())
            messages.push_back(std::move(*message));
    }
    ASSERT_FALSE(reader.isBad());
    // Four rows and six events make ten messages; one lost or split would shift all the indexes
    // used below.
    ASSERT_EQ(messages.size(), std::size(rows) + events.size());
    for (size_t index = 0; index < std::size(rows); ++index) {
        SCOPED_TRACE(rows[index].name);
        EXPECT_EQ(messages[index].value(rows[index].key), rows[index].expected);
        // Encoding the decoded message must give back the application's bytes, which covers the
        // keys that the row does not look at.
        EXPECT_EQ(messages[index].toCbor(), bytesOf(rows[index].message));
    }
    for (size_t index = 0; index < clientEvents.size(); ++index) {
        // The events were framed after the rows, hence the offset.
        const TSCLICborValue &event = messages[std::size(rows) + index];
        EXPECT_EQ(event.value(Client::NotificationKey).toString(), clientEvents[index]);
        EXPECT_EQ(event.value(Client::ObjectKey).toString(), "D-1");
        EXPECT_EQ(event.value(Client::ErrorKey).toString(), "why");
    }
}

TEST(TSCLIPlainProtocol, ThePlainRequestsReachTheApplicationsReader)
{
    const struct Row
    {
        const char *method;
        QString serverMethod;
        TSCLICborValue argument;
    } rows[] = {
        {Client::GUIDForDocumentMethod, Server::GUIDForDocumentMethod, everyKindOfRequest().front().toCbor()},
        {Client::MarkChangesetClosedMethod, Server::MarkChangesetClosedMethod, TSCLICborValue::text("UUID:x")},
        {Client::OpenFilesMethod, Server::OpenFilesMethod,
         TSCLICborValue::array({TSCLICborValue::text("/a"), TSCLICborValue::text("/b \xc3\xa9")})},
    };
    // One reader serves all rows, so bytes left over from one request would spoil the next.
    TSCLIMessageFraming reader;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.method);
        TSCLICborValue request = TSCLICborValue::map();
        request.insert(Client::MethodKey, TSCLICborValue::text(row.method));
        request.insert(Client::ArgumentKey, row.argument);
        reader.append(QByteArray::fromStdString(TSCLIMessageStream::frame(request)));
        const auto message = reader.takeMessage();
        ASSERT_TRUE(message.has_value());
        EXPECT_EQ(message->value(Server::MethodKey).toString(), row.serverMethod);
        // The argument is compared as bytes, which covers a whole request as well as a single text
        // or an array.
        EXPECT_EQ(bytesOf(message->value(Server::ArgumentKey)), row.argument.toCbor());
    }
    EXPECT_FALSE(reader.isBad());
    // Both programs define these names for themselves. If they differed, tsdiff could not find the
    // application's connection, or the application would miss the variable set at launch.
    EXPECT_EQ(QString::fromLatin1(Client::LaunchedFromTSDiffEnvironmentKey), Server::LaunchedFromTSDiffEnvironmentKey);
    EXPECT_EQ(QString::fromLatin1(Client::ConnectionName), Server::ConnectionName);
}

// The plain decoder takes only the part of CBOR that the two programs exchange. Tags, floats and
// indefinite lengths are proper CBOR and still refused.
TEST(TSCLIPlainProtocol, BytesThatAreNoMessageOfOursAreRefused)
{
    // The two oversized lengths announce 4294967295 bytes or elements with none behind them. The
    // nested row opens 100 arrays of one element each, and the last row holds an unsigned value
    // above INT64_MAX.
    const struct Row
    {
        const char *name;
        std::string bytes;
    } rows[] = {
        {"cut short", std::string("\xa1\x61", 2)},
        {"bytes after the value", std::string("\x01\x01", 2)},
        {"text longer than the bytes", std::string("\x7a\xff\xff\xff\xff", 5)},
        {"array longer than the bytes", std::string("\x9a\xff\xff\xff\xff", 5)},
        {"key that is no text", std::string("\xa1\x01\x01", 3)},
        {"tag", std::string("\xc1\x01", 2)},
        {"float", std::string("\xf9\x3c\x00", 3)},
        {"indefinite length", std::string("\x9f\xff", 2)},
        {"nested beyond any record", std::string(100, '\x81') + '\x01'},
        {"integer beyond 64 bits signed", std::string("\x1b\xff\xff\xff\xff\xff\xff\xff\xff", 9)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TSCLICborValue::fromCbor(row.bytes), std::nullopt);
    }
    // A frame longer than the bound, or no map, makes the stream bad for good.
    for (const std::string &frame : {std::string("\xff\xff\xff\xff", 4), std::string("\0\0\0\x01\x01", 5)}) {
        // The first frame is refused on its length alone, before any content arrives. The second
        // is complete, with length 1 and the integer 1 as its content, and is refused because that
        // is no map.
        TSCLIMessageStream reader;
        reader.append(frame.data(), frame.size());
        EXPECT_EQ(reader.takeMessage(), std::nullopt);
        EXPECT_TRUE(reader.isBad());
    }
}

} // namespace
