/*
 * Splits the output at its NULs, then reads the fields in order as records.
 */
#include "TSGitNameStatus.h"

std::vector<TSGitNameStatusRecord> TSGitNameStatusRecords(const std::string &output)
{
    std::vector<std::string> fields;
    // Text after the last NUL is an unfinished field and is dropped.
    for (size_t start = 0, end; (end = output.find('\0', start)) != std::string::npos; start = end + 1)
        fields.push_back(output.substr(start, end - start));
    std::vector<TSGitNameStatusRecord> records;
    for (size_t index = 0; index < fields.size();) {
        const std::string &status = fields[index++];
        if (status.empty())
            break;
        // R100 keeps only its R, without the score.
        TSGitNameStatusRecord record{status.front(), {}, {}};
        if (index + (record.hasTwoPaths() ? 1 : 0) >= fields.size())
            break;
        record.oldPath = fields[index];
        // With a single path the index stays, so both members take the same field.
        index += record.hasTwoPaths() ? 1 : 0;
        record.path = fields[index++];
        records.push_back(std::move(record));
    }
    return records;
}
