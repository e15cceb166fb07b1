/*
 * Reads and changes single settings in an INI file by working on its lines. A read loads the file
 * afresh, walks the lines of the general section and picks those with the wanted key. A change
 * goes through replaceKey, which edits the list of lines and hands it to writeLines, so comments
 * and other sections are carried over unparsed.
 */
#include "TSCLIUserDefaults.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace TSCLIUserDefaults {

static constexpr char kGeneralSection[] = "[General]";

static std::string trimmed(const std::string &text)
{
    // The carriage return is in the set so that lines ending in CRLF read the same.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// A file that cannot be opened gives no lines, so callers see it as one without settings.
static std::vector<std::string> fileLines()
{
    std::ifstream file(filePath());
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        lines.push_back(line);
    return lines;
}

// The key of a line of the general section, or nothing for any other line.
static std::optional<std::string> keyOfLine(const std::string &line)
{
    const std::string text = trimmed(line);
    if (text.empty() || text.front() == ';' || text.front() == '#' || text.front() == '[')
        return std::nullopt;
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return std::nullopt;
    return trimmed(text.substr(0, equals));
}

static bool isSectionLine(const std::string &line)
{
    return trimmed(line).starts_with('[');
}

// Calls the visitor with the index of every line of the general section.
template <typename Visitor> static void forEachGeneralLine(const std::vector<std::string> &lines, Visitor visit)
{
    bool general = true;
    for (size_t index = 0; index < lines.size(); ++index) {
        if (isSectionLine(lines[index])) {
            // A repeated [General] header turns visiting on again, so the section may be split.
            general = trimmed(lines[index]) == kGeneralSection;
            continue;
        }
        if (general)
            visit(index);
    }
}

static void writeLines(const std::vector<std::string> &lines)
{
    const std::string path = filePath();
    const size_t slash = path.rfind('/');
    // The config folder, when the user has none yet.
    ::mkdir(path.substr(0, slash).c_str(), 0700);
    // The new text goes to a file in the same folder, since rename replaces a file in one step
    // only within a file system; the process number keeps two running tools from sharing it.
    const std::string temporary
        = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + "." + std::to_string(getpid());
    {
        std::ofstream file(temporary, std::ios::trunc);
        for (const std::string &line : lines)
            file << line << '\n';
        // The stream keeps its error state, so this one check also catches a failed open or an
        // earlier line. The old settings then stay in place.
        if (!file.flush())
            return (void)std::remove(temporary.c_str());
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0)
        std::remove(temporary.c_str());
}

std::string filePath()
{
    const char *configHome = std::getenv("XDG_CONFIG_HOME");
    std::string folder;
    // A relative value is passed over, as the XDG rules ask.
    if (configHome && configHome[0] == '/') {
        folder = configHome;
    } else {
        const char *home = std::getenv("HOME");
        folder = std::string(home ? home : "") + "/.config";
    }
    return folder + '/' + BundleIdentifier + ".conf";
}

std::optional<std::string> valueForKey(const std::string &key)
{
    const std::vector<std::string> lines = fileLines();
    std::optional<std::string> value;
    forEachGeneralLine(lines, [&](size_t index) {
        if (keyOfLine(lines[index]) == key) {
            std::string text = trimmed(lines[index].substr(lines[index].find('=') + 1));
            // The size check keeps a lone quote from counting as both ends. Later lines overwrite
            // the value, so the last of several equal keys wins.
            if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
                text = text.substr(1, text.size() - 2);
            value = text;
        }
    });
    return value;
}

bool boolForKey(const std::string &key)
{
    std::string text = valueForKey(key).value_or(std::string());
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    // strtoll stops at the first character that is no digit, so "1" and "-1" count as set, while
    // "0", "off" and an absent key do not.
    return text == "true" || text == "yes" || std::strtoll(text.c_str(), nullptr, 10) != 0;
}

static void replaceKey(const std::string &key, const std::optional<std::string> &value)
{
    std::vector<std::string> lines = fileLines();
    std::vector<bool> drop(lines.size(), false);
    // Marks repeats of the key as well, so a line inserted below is the only one left.
    forEachGeneralLine(lines, [&](size_t index) { drop[index] = keyOfLine(lines[index]) == key; });
    std::vector<std::string> kept;
    for (size_t index = 0; index < lines.size(); ++index) {
        if (!drop[index])
            kept.push_back(lines[index]);
    }
    if (value) {
        auto section
            = std::ranges::find_if(kept, [](const std::string &line) { return trimmed(line) == kGeneralSection; });
        if (section == kept.end()) {
            // Goes to the very top so that lines without a header stay in the general section.
            // Setting "k" to "1" in a file holding just "debug-logging=1" gives "[General]",
            // "k=1", an empty line and the old line.
            kept.insert(kept.begin(), {kGeneralSection, key + '=' + *value, std::string()});
        } else {
            kept.insert(section + 1, key + '=' + *value);
        }
    } else if (kept.size() == lines.size()) {
        // Nothing was dropped or is to be added, so the file is left untouched.
        return;
    }
    writeLines(kept);
}

void setValueForKey(const std::string &value, const std::string &key)
{
    if (valueForKey(key) != value)
        replaceKey(key, value);
}

void removeValueForKey(const std::string &key)
{
    replaceKey(key, std::nullopt);
}

} // namespace TSCLIUserDefaults
