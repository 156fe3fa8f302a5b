/*
 * Maps a control's help number to the file of its help page through a fixed table, with the
 * contents page for any number not listed. It also finds the folder that holds those pages.
 */
#include "app/help/help_topics.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <array>
#include <utility>

namespace quorvane::app {
namespace {

// Each pair is a help number and its page file. All ten numbers differ, so at most one entry
// matches and the order of entries does not matter to the lookup.
constexpr std::array<std::pair<int, const char*>, 10> kTopicPages{{
    {100, "textfile.html"},
    {101, "color.html"},
    {102, "font.html"},
    {200, "htmlfile.html"},
    {300, "header.html"},
    {400, "footer.html"},
    {500, "special.html"},
    {600, "extension.html"},
    {800, "about.html"},
    {1000, "settings.html"},
}};

} // namespace

QString HelpPageOf(int topic) {
    for (const auto& [number, page] : kTopicPages) {
        if (number == topic)
            return QString::fromLatin1(page);
    }
    // Any number not in the table, 0 included, ends here: 700 has no entry, so it gives
    // "index.html".
    return QString::fromLatin1(kHelpContentsPage);
}

QString DefaultHelpFolder() {
    QString installed =
        QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/quorvane/help");
#ifdef QUORVANE_HELP_SOURCE_FOLDER
    // The installed folder wins whenever it exists. Only a build that defines the source folder
    // falls back on it, and only when that folder is absent.
    if (!QFileInfo(installed).isDir())
        return QStringLiteral(QUORVANE_HELP_SOURCE_FOLDER);
#endif
    return installed;
}

} // namespace quorvane::app
