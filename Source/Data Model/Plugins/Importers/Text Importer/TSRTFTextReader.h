#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The plain text of an RTF document: its body text with paragraphs and line
// breaks as line feeds and tabs as tabs; font, colour and style tables,
// pictures, objects, document information and other ignorable destinations
// are skipped. 8-bit characters are read in the document's ANSI code page
// (\ansicpg, Windows-1252 when absent), \u characters as UTF-16 units.
// Reentrant.
class TSRTFTextReader
{
public:
    TSRTFTextReader() = delete;

    // Nothing when the data does not begin with "{\rtf" or its groups do not balance.
    static std::optional<QString> plainTextOfRTF(const QByteArray &data);

    // Groups nest no deeper than this; deeper documents are refused.
    static constexpr int MaximumDepth = 1024;
};
